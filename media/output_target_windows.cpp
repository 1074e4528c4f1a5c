// Where an output lands on Windows. A link is not followed: the new file
// takes the place of the path as given (MoveFileExW replaces a symlink
// itself), so nothing is ever written through a link's back. The console's
// devices (NUL, CON) are written in place.
#include <windows.h>

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "media/output_target.h"
#include "sys/files.h"
#include "sys/wide_path.h"

namespace rr::output {
namespace {

bool isDevice(const std::string& path) {
  if (path.starts_with("\\\\.\\") || path.starts_with("//./")) return true;
  std::string name;
  for (const char c : path) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.ends_with(":")) name.pop_back();
  return name == "NUL" || name == "CON" || name == "CONOUT$";
}

bool endsInSeparator(const std::string& path) { return path.ends_with('/') || path.ends_with('\\'); }

}  // namespace

int resolveTarget(const std::string& path, Target& target) {
  if (path == kStandardOutput) {
    target.kind = Target::Kind::standardOutput;
    return 0;
  }
  if (path.empty()) return ENOENT;
  if (isDevice(path)) {
    target = {Target::Kind::inPlace, path, true, {}};
    return 0;
  }
  const DWORD attributes = GetFileAttributesW(sys::widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) return ENOENT;
    if (error != ERROR_FILE_NOT_FOUND) return EACCES;
    if (endsInSeparator(path)) return EISDIR;  // "missing/"
    const DWORD folder = GetFileAttributesW(sys::widen(folderOf(path)).c_str());
    if (folder == INVALID_FILE_ATTRIBUTES) return ENOENT;
    if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    target = {Target::Kind::replace, path, false, {}};
    return 0;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return EISDIR;
  target = {Target::Kind::replace, path, true, {}};
  return 0;
}

int createTemporary(const std::string& folder, const std::string& forPath, const Target&, std::string& temporary) {
  std::string name = sys::utf8Of(sys::pathOf(forPath).filename());
  if (name.empty() || name == kStandardOutput) name = "output";
  if (name.size() > 200) name = name.substr(name.size() - 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The name last, so a writer that goes by the extension still sees it.
    const std::string candidate = folder + "/.rr-" + temporaryTag() + "-" + name;
    const int fd = sys::openFile(candidate, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -errno;
    }
    temporary = candidate;
    return fd;
  }
  return -EEXIST;
}

// MOVEFILE_WRITE_THROUGH has made the rename last already.
void syncFolder(const std::string&) {}

}  // namespace rr::output
