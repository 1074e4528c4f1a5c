#include "media/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/files.h"

namespace rr {
namespace {

// Reads all of `fd`, stopping once past the size limit; answers errno or 0.
int readAll(int fd, std::string& data) {
  char buffer[65536];
  while (data.size() <= kMaxScriptBytes) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

std::string readScriptFile(const std::string& path, std::string& contents) {
  const std::string name = scriptFileName(path);
  int fd = STDIN_FILENO;
  if (path == "-") {
    // A closed standard input would read as an empty script and play nothing.
    if (!sys::isOpen(fd)) return name + " is closed";
  } else {
    fd = sys::openFile(path, O_RDONLY);
    if (fd < 0) return name + ": " + std::strerror(errno);
    // A directory, or a file past the limit, is refused before a byte is read.
    struct stat info {};
    std::string refused;
    if (::fstat(fd, &info) != 0) refused = name + ": " + std::strerror(errno);
    else if (S_ISDIR(info.st_mode)) refused = name + ": " + std::strerror(EISDIR);
    else if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxScriptBytes)
      refused = tooLargeText(name);
    if (!refused.empty()) {
      sys::closeFile(fd);
      return refused;
    }
  }
  std::string data;
  const int error = readAll(fd, data);
  if (fd != STDIN_FILENO) sys::closeFile(fd);
  if (error != 0) return name + ": " + std::strerror(error);
  if (std::string limit = checkScriptLimits(name, data); !limit.empty()) return limit;
  contents = std::move(data);
  return {};
}

}  // namespace rr
