/*
 * Wraps the POSIX calls and turns their -1-and-errno results into plain errno values, 0 meaning
 * success. Both identityOf overloads fill a stat record and pass it to fromStat, so a path and a
 * descriptor that name the same file give equal device and inode numbers. Nothing is kept between
 * calls.
 */
#include "sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace rr::sys {
namespace {

FileIdentity fromStat(const struct stat& st) {
  using Kind = FileIdentity::Kind;
  const Kind kind = S_ISREG(st.st_mode)                           ? Kind::regular
                    : S_ISDIR(st.st_mode)                         ? Kind::directory
                    : S_ISFIFO(st.st_mode)                        ? Kind::pipe
                    : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Kind::device
                                                                  : Kind::other;
  return {kind, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

// O_CLOEXEC drops the descriptor when a child execs; O_NOCTTY keeps an opened terminal from
// becoming the controlling one.
int openFile(const std::string& path, int flags, int mode) { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); }

int replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

int syncFile(int fd) { return ::fsync(fd) != 0 ? errno : 0; }

// On Linux the descriptor is already released when close() reports EINTR, so a retry could close
// one that another thread has just been given.
int closeFile(int fd) { return ::close(fd) != 0 && errno != EINTR ? errno : 0; }

int checkWritable(const std::string& path) { return ::access(path.c_str(), W_OK) != 0 ? errno : 0; }

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

void binaryMode(int) {}

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return tmp && *tmp ? tmp : "/tmp";
}

std::filesystem::path pathOf(const std::string& utf8) { return utf8; }

std::string utf8Of(const std::filesystem::path& path) { return path.string(); }

FileIdentity identityOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? fromStat(st) : FileIdentity{};
}

FileIdentity identityOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? fromStat(st) : FileIdentity{};
}

}  // namespace rr::sys
