// The files on Windows: UTF-8 paths become UTF-16 ones for the wide
// functions, every descriptor is binary and kept from child processes, and
// a file is replaced with MoveFileExW, which puts the new file in the old
// one's place at once (a symlink there is replaced, never followed).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "sys/files.h"
#include "sys/wide_path.h"

namespace rr::sys {
namespace {

// Folds Windows error codes into errno values, so callers handle one set on both systems. A code
// not listed becomes EIO, never 0, which would read as success.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

// Disk files are told apart by volume serial number and file index. Pipes and devices have neither
// here, so the handle's value stands in for the inode under an all-ones device number, which no
// 32-bit volume serial can equal.
FileIdentity identityOfHandle(HANDLE handle) {
  using Kind = FileIdentity::Kind;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return {};
  const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(handle, &info)) return {Kind::other, ~0ull, value};
      const Kind kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::directory : Kind::regular;
      // The index comes in two halves: high 1 and low 2 give 0x100000002. The cast must precede
      // the shift, as shifting a 32-bit value by 32 is undefined.
      return {kind, info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    case FILE_TYPE_PIPE:
      return {Kind::pipe, ~0ull, value};
    case FILE_TYPE_CHAR:
      return {Kind::device, ~0ull, value};
    default:
      return {Kind::other, ~0ull, value};
  }
}

}  // namespace

// Converts in two passes: the first call has no buffer and only returns the length in UTF-16
// units, the second fills a string of that length. Empty input returns early because the system
// call treats a zero length as an error. narrow() works the same way in the other direction.
std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

int openFile(const std::string& path, int flags, int mode) {
  // Only the owner-independent question of writing survives here: 0666 & 0222 is nonzero and gives
  // a writable file, 0444 & 0222 is 0 and gives a read-only one.
  const int permission = (mode & 0222) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return ::_wopen(widen(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, permission);
}

int replaceFile(const std::string& from, const std::string& to) {
  // Copying is not allowed as a fallback, so a move to another volume fails and comes back as
  // EXDEV.
  if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return errnoOf(GetLastError());
}

void removeFile(const std::string& path) { DeleteFileW(widen(path).c_str()); }

int syncFile(int fd) { return ::_commit(fd) != 0 ? errno : 0; }

int closeFile(int fd) { return ::_close(fd) != 0 ? errno : 0; }

int checkWritable(const std::string& path) { return ::_waccess(widen(path).c_str(), 2) != 0 ? errno : 0; }

bool isTerminal(int fd) { return ::_isatty(fd) != 0; }

bool isOpen(int fd) {
  const intptr_t handle = ::_get_osfhandle(fd);
  // -2 is what a standard stream without a handle gives, -1 an invalid descriptor.
  return handle != -1 && handle != -2;
}

void binaryMode(int fd) { ::_setmode(fd, _O_BINARY); }

std::string temporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  // A result above MAX_PATH is the size needed, not a length written, so `folder` holds no path
  // then.
  if (n == 0 || n > MAX_PATH) return ".";
  std::string path = narrow(std::wstring_view(folder, n));
  if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::filesystem::path pathOf(const std::string& utf8) { return widen(utf8); }

std::string utf8Of(const std::filesystem::path& path) { return narrow(path.wstring()); }

FileIdentity identityOf(const std::string& path) {
  // Access 0 asks for attributes alone, so no right to read the contents is needed. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory could not be opened.
  const HANDLE handle = CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileIdentity id = identityOfHandle(handle);
  CloseHandle(handle);
  return id;
}

FileIdentity identityOf(int fd) {
  if (!isOpen(fd)) return {};
  // The handle still belongs to the descriptor, so it is not closed here.
  return identityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
}

}  // namespace rr::sys
