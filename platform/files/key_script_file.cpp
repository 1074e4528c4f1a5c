/*
 * Reads a script from a file or standard input and hands it to the parser. readScriptFile collects
 * the bytes, then checks total size and line lengths before it touches the caller's string;
 * loadKeyScript parses the result and puts the file name and line number before a parse error. On
 * failure the caller's output is left as it was.
 */
#include "platform/files/key_script_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "platform/files/key_script.h"

namespace rr {
namespace {

std::string nameOf(const std::string& path) { return path == "-" ? "standard input" : path; }

std::string checkLimits(const std::string& name, const std::string& contents) {
  if (contents.size() > kMaxScriptBytes)
    return name + ": larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  std::size_t line = 1, start = 0;
  // The second condition catches a last line without a newline, where find fails but start is
  // still inside the contents. After a final newline start equals the size, so no extra empty line
  // is checked.
  for (std::size_t end; (end = contents.find('\n', start)) != std::string::npos || start < contents.size(); ++line) {
    if (end == std::string::npos) end = contents.size();
    if (end - start > kMaxScriptLineBytes)
      return name + ":" + std::to_string(line) + ": line longer than " + std::to_string(kMaxScriptLineBytes) +
             " bytes";
    start = end + 1;
  }
  return {};
}

// Reads all of `fd`, stopping once past the size limit; answers errno or 0.
int readAll(int fd, std::string& data) {
  char buffer[65536];
  // With <= an oversized input ends above the limit, so checkLimits can tell it from one that just
  // fits, and an endless input stops after at most one buffer too many.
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
  const std::string name = nameOf(path);
  int fd = STDIN_FILENO;
  if (path == "-") {
    // A closed standard input would read as an empty script and play nothing.
    if (::fcntl(fd, F_GETFD) == -1) return name + " is closed";
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return name + ": " + std::strerror(errno);
  }
  std::string data;
  const int error = readAll(fd, data);
  // The read error is already held as a value, so close cannot change the message below.
  if (fd != STDIN_FILENO) ::close(fd);
  if (error != 0) return name + ": " + std::strerror(error);
  if (std::string limit = checkLimits(name, data); !limit.empty()) return limit;
  contents = std::move(data);
  return {};
}

std::string loadKeyScript(const std::string& path, KeyScript& script) {
  std::string text;
  if (std::string error = readScriptFile(path, text); !error.empty()) return error;
  auto parsed = parseKeyScript(text);
  if (const auto* error = std::get_if<KeyScriptError>(&parsed))
    return nameOf(path) + ':' + std::to_string(error->line) + ": " + error->reason;
  script = std::move(std::get<KeyScript>(parsed));
  return {};
}

}  // namespace rr
