#pragma once
// The files the program reads and writes, named by UTF-8 paths the same way
// on every system: opened in binary (a "\n" stays one byte), never handed to
// a child process, replaced whole in one step, and told apart by what the
// system knows of them. POSIX: files.cpp; Windows: files_windows.cpp.
#include <cstdint>
#include <filesystem>
#include <string>

namespace rr::sys {

// A descriptor, or -1 with errno set; `flags` and `mode` as open()'s.
int openFile(const std::string& path, int flags, int mode = 0666);
// 0 or an errno value: `from` takes the place of `to` at once (replacing it).
int replaceFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
// 0 or an errno value: what was written to `fd` is on the disk.
int syncFile(int fd);
// Closes, treating an interruption as done: 0 or an errno value.
int closeFile(int fd);
// 0 or an errno value: an existing `path` may be opened for writing.
int checkWritable(const std::string& path);
bool isTerminal(int fd);
// Whether `fd` is an open descriptor (a closed standard input is not).
bool isOpen(int fd);
// Standard input and output carry bytes as they are.
void binaryMode(int fd);
// Where a temporary file goes when an output's own folder cannot hold it.
std::string temporaryFolder();

// A path of the standard library from the program's UTF-8 one and back
// (Windows would read a plain string in the local code page).
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// What a file is, as far as telling two apart goes.
struct FileIdentity {
  enum class Kind { none, regular, directory, pipe, device, other } kind = Kind::none;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
// Kind::none when `path` (followed through links) or `fd` names nothing.
FileIdentity identityOf(const std::string& path);
FileIdentity identityOf(int fd);
inline bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.kind != FileIdentity::Kind::none && b.kind != FileIdentity::Kind::none && a.device == b.device &&
         a.inode == b.inode;
}

}  // namespace rr::sys
