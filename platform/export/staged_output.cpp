/*
 * Exports go to a dot-prefixed temporary file in the destination's own folder and are swapped in
 * by rename, so an old file stays intact until commit succeeds. create follows symlinks to the
 * real target, refuses what cannot be replaced and opens the temporary file; the writer then fills
 * it through the descriptor or by name, and commit syncs, closes and renames. If commit fails or
 * is not reached, the destructor removes the temporary file. Errors name the path the caller gave,
 * not the resolved one.
 */
#include "platform/export/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rr {
namespace {

std::string reason() { return std::strerror(errno); }

// The file a destination stands for: a symlink's final target.
bool resolve(const std::string& path, std::string& target, std::string& error) {
  struct stat link {};
  // lstat sees the link itself, so a dangling link is told apart from a name that does not exist,
  // which is fine and becomes a new file.
  if (lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) return error = path + ": " + reason(), false;
    target = path;
    return true;
  }
  if (S_ISLNK(link.st_mode)) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) != nullptr) {
      target = buffer;
    } else if (errno == ENOENT) {  // a dangling link: write where it points
      const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
      if (length < 0) return error = path + ": " + reason(), false;
      std::string to(buffer, static_cast<std::size_t>(length));
      const auto slash = path.rfind('/');
      // A relative link counts from the link's own folder, not the working directory: out/a.mp4
      // pointing to b.mp4 gives out/b.mp4.
      target = to.front() == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    } else {
      return error = path + ": " + reason(), false;
    }
  } else {
    target = path;
  }
  struct stat file {};
  if (stat(target.c_str(), &file) == 0) {
    if (S_ISDIR(file.st_mode)) return error = path + ": is a folder", false;
    if (!S_ISREG(file.st_mode)) return error = path + ": not a regular file (a video needs a file it can finish and rename)", false;
    // A rename asks for write permission on the folder only, so without this check a read-only
    // file would be replaced.
    if (access(target.c_str(), W_OK) != 0) return error = path + ": " + reason(), false;
  }
  return true;
}

}  // namespace

bool writeAll(int fd, const void* data, std::size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t done = ::write(fd, at, bytes);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked; the next round goes on where it stopped.
    at += done;
    bytes -= static_cast<std::size_t>(done);
  }
  return true;
}

std::unique_ptr<StagedOutput> StagedOutput::create(const std::string& path, std::string& error) {
  std::string target;
  if (path.empty()) return error = "an empty file name", nullptr;
  if (!resolve(path, target, error)) return nullptr;
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  // mkstemp fills in the X's in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return error = path + ": " + reason(), nullptr;
  // The finished file gets the mode a new file gets, or the old file's.
  struct stat old {};
  mode_t mode;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644
    // instead of mkstemp's 0600.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  return std::unique_ptr<StagedOutput>(new StagedOutput(path, target, buffer.data(), fd));
}

StagedOutput::StagedOutput(std::string path, std::string target, std::string temporary, int fd)
    : path_(std::move(path)), target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

StagedOutput::~StagedOutput() {
  closeFd();
  if (!committed_) unlink(temporary_.c_str());
}

void StagedOutput::closeFd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string StagedOutput::commit() {
  if (fd_ >= 0) {
    const bool synced = fsync(fd_) == 0;
    // close may overwrite errno, so the sync's error is kept to be reported first.
    const int saved = errno;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
      errno = synced ? errno : saved;
      return path_ + ": " + reason();
    }
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return path_ + ": " + reason();
  committed_ = true;
  return {};
}

}  // namespace rr
