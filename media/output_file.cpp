/*
 * Writes an output through one std::ostream, whether it goes to standard output, to a device in
 * place or to a temporary file that replaces the target. The constructor resolves the path and
 * opens the descriptor, the stream's buffer writes to it, and commit() drains the buffer and puts
 * the file in place. Errors on the way are kept in the buffer and returned by commit(). Without a
 * commit, the destructor discards a temporary file.
 */
#include "media/output_file.h"

#include <fcntl.h>
#include <unistd.h>  // STDOUT_FILENO

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "media/descriptor_stream.h"
#include "media/output_target.h"
#include "sys/files.h"

namespace rr {

using output::Target;

struct OutputFile::State {
  std::string path;
  Target target;
  int fd = -1;
  std::string temporary;
  DescriptorBuffer buffer;
  // Declared after the buffer it points to, so it is built after it and destroyed before it.
  std::ostream out{&buffer};
  bool committed = false;
  std::string answer;
};

OutputFile::OutputFile(std::string path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = std::move(path);
  if (const int error = output::resolveTarget(s.path, s.target)) {
    s.buffer.fail(error);
    // The bad stream ignores writes, so callers may write without checking and learn of the
    // failure from commit().
    s.out.setstate(std::ios::badbit);
    return;
  }
  switch (s.target.kind) {
    case Target::Kind::standardOutput:
      // Whatever went to std::cout before comes first.
      std::cout.flush();
      // The C and C++ streams may hold text of their own, while this class writes straight to the
      // descriptor.
      std::fflush(stdout);
      s.fd = STDOUT_FILENO;
      break;
    case Target::Kind::inPlace:
      // No O_TRUNC: a device is written as it is.
      s.fd = sys::openFile(s.target.finalPath, O_WRONLY);
      if (s.fd < 0) s.buffer.fail(errno);
      break;
    case Target::Kind::replace: {
      const int fd =
          output::createTemporary(output::folderOf(s.target.finalPath), s.target.finalPath, s.target, s.temporary);
      if (fd < 0)
        s.buffer.fail(-fd);
      else
        s.fd = fd;
      break;
    }
  }
  if (s.fd < 0 && s.target.kind != Target::Kind::standardOutput) s.out.setstate(std::ios::badbit);
  s.buffer.attach(s.fd);
  // Someone watching a terminal sees each piece as it is written.
  if (s.fd >= 0 && s.target.kind != Target::Kind::replace && sys::isTerminal(s.fd)) s.out.setf(std::ios::unitbuf);
}

OutputFile::~OutputFile() {
  State& s = *state_;
  if (s.committed) return;
  // What already streamed to standard output or a device cannot be taken
  // back: let the rest follow. A temporary file just goes.
  if (s.target.kind != Target::Kind::replace) s.buffer.drain();
  // Standard output belongs to the whole process and stays open.
  if (s.fd >= 0 && s.fd != STDOUT_FILENO) sys::closeFile(s.fd);
  if (!s.temporary.empty()) sys::removeFile(s.temporary);
}

std::ostream& OutputFile::stream() { return state_->out; }

std::string OutputFile::error() const {
  return state_->buffer.error() != 0 ? output::failure(state_->path, state_->buffer.error()) : std::string();
}

const std::string& OutputFile::path() const { return state_->path; }

std::string OutputFile::commit() {
  State& s = *state_;
  // A repeated call gives the first answer again and touches nothing.
  if (s.committed) return s.answer;
  s.committed = true;
  // Bytes still in the buffer can fail too, so the error is read only after this.
  s.buffer.drain();
  int error = s.buffer.error();
  if (s.fd >= 0 && s.fd != STDOUT_FILENO) {
    if (error == 0 && s.target.kind == Target::Kind::replace) error = sys::syncFile(s.fd);
    // A failed close counts as a failed write, unless an earlier error is already being reported.
    if (const int closed = sys::closeFile(s.fd); error == 0) error = closed;
    s.fd = -1;
  }
  if (!s.temporary.empty()) {
    // Only a file that was written, synced and closed without error takes the target's place;
    // otherwise the old target stays as it was.
    if (error == 0) error = sys::replaceFile(s.temporary, s.target.finalPath);
    if (error != 0)
      sys::removeFile(s.temporary);
    else
      output::syncFolder(output::folderOf(s.target.finalPath));
    s.temporary.clear();
  }
  s.answer = error != 0 ? output::failure(s.path, error) : std::string();
  return s.answer;
}

std::string writeWholeFile(const std::string& path, std::string_view contents) {
  OutputFile file(path);
  // The write is not tested here, because commit() reports the error the buffer kept.
  file.stream().write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file.commit();
}

}  // namespace rr
