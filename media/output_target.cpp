#include "media/output_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

namespace rr::output {
namespace {

// Linux gives up on a symlink chain after 40 links; so do we.
constexpr int kMaxLinks = 40;

bool writtenInPlace(mode_t mode) { return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode); }

}  // namespace

int resolveTarget(const std::string& path, Target& target) {
  if (path == kStandardOutput) {
    target.kind = Target::Kind::standardOutput;
    return 0;
  }
  if (path.empty()) return ENOENT;
  // A path that leads to a pipe, a terminal or another device is opened as
  // given: the links under /proc/self/fd (/dev/stdout) name no file that a
  // chain followed by hand could reach.
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0 && writtenInPlace(st.st_mode)) {
    target = {Target::Kind::inPlace, path, true, st};
    return 0;
  }
  // Otherwise the chain is followed by hand, so a dangling link still tells
  // where its file would be.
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
      // A file its owner made read-only is not replaced behind its back, even
      // though the folder would let the rename through (root's run too).
      if ((st.st_mode & 0222) == 0 || ::access(current.c_str(), W_OK) != 0) return EACCES;
      target = {Target::Kind::replace, current, true, st};
      return 0;
    }
    if (writtenInPlace(st.st_mode)) {
      target = {Target::Kind::inPlace, current, true, st};
      return 0;
    }
    return ENXIO;  // a socket: open() would say the same
  }
  return ELOOP;
}

int createTemporary(const std::string& folder, const std::string& forPath, const Target& target,
                    std::string& temporary) {
  std::string name = std::filesystem::path(forPath).filename().string();
  if (name.empty() || name == kStandardOutput) name = "output";
  if (name.size() > 200) name = name.substr(name.size() - 200);  // room for the tag within NAME_MAX
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name last, so a writer that goes by the extension still sees it.
    const std::string candidate = folder + "/.rr-" + temporaryTag() + "-" + name;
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

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace rr::output
