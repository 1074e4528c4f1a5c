/*
 * Gives a writer that needs a file name a temporary file, then delivers what it wrote. The
 * constructor picks the place and creates the file, the writer fills it by name, and commit()
 * renames it over the target or copies it through an OutputFile. The destructor removes a file
 * that was not committed.
 */
#include "media/named_output.h"

#include <fcntl.h>
#include <unistd.h>  // read

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "media/output_file.h"
#include "media/output_target.h"
#include "sys/files.h"

namespace rr {

using output::Target;

NamedOutput::NamedOutput(std::string path) : path_(std::move(path)) {
  Target target;
  if (const int error = output::resolveTarget(path_, target)) {
    error_ = output::failure(path_, error);
    return;
  }
  std::string folder;
  if (target.kind == Target::Kind::replace) {
    finalTarget_ = target.finalPath;
    folder = output::folderOf(finalTarget_);
  } else {
    // Nothing will be renamed here, so the folder need not be near the target. finalTarget_ stays
    // empty, which is how commit() knows to copy.
    folder = sys::temporaryFolder();
  }
  const int fd = output::createTemporary(folder, target.kind == Target::Kind::replace ? finalTarget_ : path_, target,
                                         temporary_);
  if (fd < 0) {
    error_ = output::failure(path_, -fd);
    return;
  }
  sys::closeFile(fd);
}

NamedOutput::~NamedOutput() {
  if (!temporary_.empty()) sys::removeFile(temporary_);
}

std::string NamedOutput::commit() {
  // A second call repeats the first answer, and a failed constructor is reported without opening
  // anything.
  if (committed_ || !error_.empty()) return error_;
  committed_ = true;
  int error = 0;
  // Open for writing: Windows flushes a file to disk only through a handle that may write.
  const int fd = sys::openFile(temporary_, O_RDWR);
  if (fd < 0) {
    error = errno;
  } else if (!finalTarget_.empty()) {
    // The data reaches the disk before the rename, so a crash should not leave the target's name
    // on a half-written file.
    error = sys::syncFile(fd);
    if (const int closed = sys::closeFile(fd); error == 0) error = closed;
    if (error == 0) error = sys::replaceFile(temporary_, finalTarget_);
    if (error == 0) {
      output::syncFolder(output::folderOf(finalTarget_));
      // The file now goes by the target's name, so there is nothing left to remove below.
      temporary_.clear();
    }
  } else {
    OutputFile out(path_);
    std::vector<char> chunk(64 * 1024);
    for (;;) {
      const ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      // Zero is the end of the file and a negative count a failure; both end the copy.
      if (n <= 0) break;
      out.stream().write(chunk.data(), n);
    }
    sys::closeFile(fd);
    // The writer's message names the target; a read failure of our own file goes under its name too.
    if (std::string written = out.commit(); error == 0) error_ = written;
  }
  if (!temporary_.empty()) sys::removeFile(temporary_);
  temporary_.clear();
  if (error != 0) error_ = output::failure(path_, error);
  return error_;
}

}  // namespace rr
