#include "media/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <streambuf>
#include <vector>

namespace rr {
namespace {

constexpr std::string_view kStandardOutput = "-";
// Linux gives up on a symlink chain after 40 links; so do we.
constexpr int kMaxLinks = 40;

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string folderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Where and how an output lands.
struct Target {
  enum class Kind { standardOutput, replace, inPlace } kind = Kind::replace;
  std::string finalPath;  // the end of any symlink chain
  bool exists = false;
  struct stat old {};
};

// Follows the symlink chain of `path` by hand, so a dangling link still tells
// where its file would be. Answers 0 or an errno value.
int resolveTarget(const std::string& path, Target& target) {
  if (path == kStandardOutput) {
    target.kind = Target::Kind::standardOutput;
    return 0;
  }
  if (path.empty()) return ENOENT;
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      if (std::filesystem::path(current).filename().empty()) return EISDIR;  // "missing/"
      struct stat folder {};
      if (::stat(folderOf(current).c_str(), &folder) != 0) return errno;
      if (!S_ISDIR(folder.st_mode)) return ENOTDIR;
      target = {Target::Kind::replace, current, false, {}};
      return 0;
    }
    if (S_ISLNK(st.st_mode)) {
      std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
      const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;  // changed while we looked
      const std::string to(link.data(), static_cast<std::size_t>(n));
      current = to.starts_with('/') ? to : folderOf(current) + "/" + to;
      continue;
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) {
      target = {Target::Kind::replace, current, true, st};
      return 0;
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode)) {
      target = {Target::Kind::inPlace, current, true, st};
      return 0;
    }
    return ENXIO;  // a socket: open() would say the same
  }
  return ELOOP;
}

std::string randomTag() {
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 engine([] {
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      seed ^= (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
    } catch (...) {
      // The clock, the process and the counter still tell runs apart.
    }
    return seed ^ (static_cast<std::uint64_t>(::getpid()) << 20) ^ counter.fetch_add(1);
  }());
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string tag;
  for (int i = 0; i < 10; ++i) tag += kAlphabet[engine() % (sizeof kAlphabet - 1)];
  return tag;
}

// A fresh file ".rr-TAG-NAME" in `folder` (the name last, so a writer that
// goes by the extension still sees it), made O_EXCL with the usual mode, or
// the old file's mode and owner when it replaces one. Answers the descriptor
// or -errno.
int createTemporary(const std::string& folder, const std::string& forPath, const Target& target,
                    std::string& temporary) {
  std::string name = std::filesystem::path(forPath).filename().string();
  if (name.empty() || name == kStandardOutput) name = "output";
  if (name.size() > 200) name = name.substr(name.size() - 200);  // room for the tag within NAME_MAX
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = folder + "/.rr-" + randomTag() + "-" + name;
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -errno;
    }
    if (target.kind == Target::Kind::replace && target.exists) {
      if (::geteuid() == 0 && ::fchown(fd, target.old.st_uid, target.old.st_gid) != 0) {
        // The new file stays root's: no worse than an ordinary rewrite by root.
      }
      if (::fchmod(fd, target.old.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(candidate.c_str());
        return -error;
      }
    }
    temporary = candidate;
    return fd;
  }
  return -EEXIST;
}

// Makes a rename last through a power cut; a folder that cannot be synced
// still holds the new file, so failures here are not the run's.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Closes, treating EINTR as done (Linux has released the descriptor).
int closeFile(int fd) { return ::close(fd) != 0 && errno != EINTR ? errno : 0; }

// A buffer over a file descriptor that keeps the errno of the first failed
// write; after it, writes are dropped and the stream goes bad.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() : buffer_(64 * 1024) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  void attach(int fd) { fd_ = fd; }
  void fail(int error) {
    if (error_ == 0) error_ = error;
  }
  int error() const { return error_; }
  bool drain() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (error_ != 0) return false;
    return writeAll(buffer_.data(), pending);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    if (count < epptr() - pptr()) return std::streambuf::xsputn(data, count);
    // Big pieces go straight out rather than through the buffer.
    if (!drain() || !writeAll(data, static_cast<std::size_t>(count))) return 0;
    return count;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool writeAll(const char* data, std::size_t count) {
    if (error_ != 0) return false;
    while (count > 0) {
      const ssize_t n = ::write(fd_, data, count);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno);
        return false;
      }
      if (n == 0) {
        fail(EIO);
        return false;
      }
      data += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

  std::vector<char> buffer_;
  int fd_ = -1;
  int error_ = 0;
};

struct Identity {
  bool standardOutput = false;
  bool hasInode = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string where;  // the absolute target path of a file not there yet
};

Identity identify(const std::string& path, bool isOutput) {
  Identity id;
  struct stat st {};
  if (path == kStandardOutput) {
    id.standardOutput = isOutput;
    // Redirected to a file, "-" is that file.
    if (::fstat(isOutput ? STDOUT_FILENO : STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
      id = {isOutput, true, st.st_dev, st.st_ino, {}};
    return id;
  }
  if (::stat(path.c_str(), &st) == 0) return {false, true, st.st_dev, st.st_ino, {}};
  Target target;
  const std::string final = resolveTarget(path, target) == 0 ? target.finalPath : path;
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(final, ignored);
  std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ignored);
  id.where = (canonical.empty() ? absolute.lexically_normal() : canonical).string();
  return id;
}

bool sameFile(const Identity& a, const Identity& b) {
  if (a.standardOutput && b.standardOutput) return true;
  if (a.hasInode || b.hasInode) return a.hasInode && b.hasInode && a.device == b.device && a.inode == b.inode;
  return !a.where.empty() && a.where == b.where;
}

std::string alsoGivenAs(const std::string& path, const std::string& other) {
  return path == other ? "" : " (also given as " + other + ")";
}

}  // namespace

std::string checkOutputPath(const std::string& path) {
  Target target;
  if (const int error = resolveTarget(path, target)) return failure(path, error);
  switch (target.kind) {
    case Target::Kind::standardOutput:
      if (::fcntl(STDOUT_FILENO, F_GETFL) < 0) return failure(path, errno);
      return {};
    case Target::Kind::inPlace:
      if (::access(target.finalPath.c_str(), W_OK) != 0) return failure(path, errno);
      return {};
    case Target::Kind::replace: {
      std::string probe;
      const int fd = createTemporary(folderOf(target.finalPath), target.finalPath, target, probe);
      if (fd < 0) return failure(path, -fd);
      ::close(fd);
      ::unlink(probe.c_str());
      return {};
    }
  }
  return {};
}

std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  std::vector<Identity> inputIds;
  for (const RunFile& input : inputs) inputIds.push_back(identify(input.path, false));
  std::vector<Identity> outputIds;
  for (const RunFile& output : outputs) {
    const Identity id = identify(output.path, true);
    for (std::size_t i = 0; i < inputs.size(); ++i)
      if (sameFile(id, inputIds[i]))
        return output.path + ": " + output.option + " would overwrite the " + inputs[i].option + " input" +
               alsoGivenAs(output.path, inputs[i].path);
    for (std::size_t i = 0; i < outputIds.size(); ++i) {
      if (!sameFile(id, outputIds[i])) continue;
      if (output.path == kStandardOutput && outputs[i].path == kStandardOutput)
        return output.path + ": " + outputs[i].option + " and " + output.option +
               " would both write to standard output";
      return outputs[i].path + ": " + outputs[i].option + " and " + output.option + " name the same file" +
             alsoGivenAs(outputs[i].path, output.path);
    }
    outputIds.push_back(id);
  }
  return {};
}

std::string checkRunFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  for (const RunFile& output : outputs)
    if (std::string error = checkOutputPath(output.path); !error.empty()) return error;
  return checkDistinctFiles(inputs, outputs);
}

struct OutputFile::State {
  std::string path;
  Target target;
  int fd = -1;
  std::string temporary;
  DescriptorBuffer buffer;
  std::ostream out{&buffer};
  bool committed = false;
  std::string answer;
};

OutputFile::OutputFile(std::string path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = std::move(path);
  if (const int error = resolveTarget(s.path, s.target)) {
    s.buffer.fail(error);
    s.out.setstate(std::ios::badbit);
    return;
  }
  switch (s.target.kind) {
    case Target::Kind::standardOutput:
      // Whatever went to std::cout before comes first.
      std::cout.flush();
      std::fflush(stdout);
      s.fd = STDOUT_FILENO;
      break;
    case Target::Kind::inPlace:
      // No O_TRUNC: a device is written as it is.
      s.fd = ::open(s.target.finalPath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (s.fd < 0) s.buffer.fail(errno);
      break;
    case Target::Kind::replace: {
      const int fd = createTemporary(folderOf(s.target.finalPath), s.target.finalPath, s.target, s.temporary);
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
  if (s.fd >= 0 && s.target.kind != Target::Kind::replace && ::isatty(s.fd)) s.out.setf(std::ios::unitbuf);
}

OutputFile::~OutputFile() {
  State& s = *state_;
  if (s.committed) return;
  // What already streamed to standard output or a device cannot be taken
  // back: let the rest follow. A temporary file just goes.
  if (s.target.kind != Target::Kind::replace) s.buffer.drain();
  if (s.fd >= 0 && s.fd != STDOUT_FILENO) ::close(s.fd);
  if (!s.temporary.empty()) ::unlink(s.temporary.c_str());
}

std::ostream& OutputFile::stream() { return state_->out; }

std::string OutputFile::error() const {
  return state_->buffer.error() != 0 ? failure(state_->path, state_->buffer.error()) : std::string();
}

const std::string& OutputFile::path() const { return state_->path; }

std::string OutputFile::commit() {
  State& s = *state_;
  if (s.committed) return s.answer;
  s.committed = true;
  s.buffer.drain();
  int error = s.buffer.error();
  if (s.fd >= 0 && s.fd != STDOUT_FILENO) {
    if (error == 0 && s.target.kind == Target::Kind::replace && ::fsync(s.fd) != 0) error = errno;
    if (const int closed = closeFile(s.fd); error == 0) error = closed;
    s.fd = -1;
  }
  if (!s.temporary.empty()) {
    if (error == 0 && ::rename(s.temporary.c_str(), s.target.finalPath.c_str()) != 0) error = errno;
    if (error != 0)
      ::unlink(s.temporary.c_str());
    else
      syncFolder(folderOf(s.target.finalPath));
    s.temporary.clear();
  }
  s.answer = error != 0 ? failure(s.path, error) : std::string();
  return s.answer;
}

std::string writeWholeFile(const std::string& path, std::string_view contents) {
  OutputFile file(path);
  file.stream().write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file.commit();
}

NamedOutput::NamedOutput(std::string path) : path_(std::move(path)) {
  Target target;
  if (const int error = resolveTarget(path_, target)) {
    error_ = failure(path_, error);
    return;
  }
  std::string folder;
  if (target.kind == Target::Kind::replace) {
    finalTarget_ = target.finalPath;
    folder = folderOf(finalTarget_);
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp && *tmp ? tmp : "/tmp";
  }
  const int fd = createTemporary(folder, target.kind == Target::Kind::replace ? finalTarget_ : path_, target,
                                 temporary_);
  if (fd < 0) {
    error_ = failure(path_, -fd);
    return;
  }
  ::close(fd);
}

NamedOutput::~NamedOutput() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::string NamedOutput::commit() {
  if (committed_ || !error_.empty()) return error_;
  committed_ = true;
  int error = 0;
  const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
  } else if (!finalTarget_.empty()) {
    if (::fsync(fd) != 0) error = errno;
    if (const int closed = closeFile(fd); error == 0) error = closed;
    if (error == 0 && ::rename(temporary_.c_str(), finalTarget_.c_str()) != 0) error = errno;
    if (error == 0) {
      syncFolder(folderOf(finalTarget_));
      temporary_.clear();
    }
  } else {
    OutputFile out(path_);
    std::vector<char> chunk(64 * 1024);
    for (;;) {
      const ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      out.stream().write(chunk.data(), n);
    }
    ::close(fd);
    // The writer's message names the target; a read failure of our own file goes under its name too.
    if (std::string written = out.commit(); error == 0) error_ = written;
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  if (error != 0) error_ = failure(path_, error);
  return error_;
}

}  // namespace rr
