#pragma once
// Every file the program writes goes through here, so each is written whole
// or not at all and every failure comes back with its reason.
//
// How an output is written depends on what its path names:
//  - "-" is standard output, written in place as the data comes (flushed at
//    commit). The caller must not write to std::cout meanwhile.
//  - A regular file that is read-only (no write permission, for root too) is
//    refused ("Permission denied"), as the shell's > would, although the
//    rename in its folder would go through.
//  - A regular file, a symlink (chain) to one, or a path not yet there: the
//    data goes to a fresh, uniquely named temporary file in the folder of the
//    chain's final target (created 0666 & ~umask, or with the old file's
//    mode), which commit() syncs and renames over that final target. A
//    symlink stays a symlink and its target gets the new contents; on any
//    failure the temporary file is removed and the old file is untouched.
//  - A path that leads to a device node or a FIFO (/dev/stdout on a pipe or
//    a terminal too): opened for writing in place, never truncated (a FIFO
//    waits for its reader). On a terminal each write goes straight out.
// Error texts read "PATH: reason" with the path as given (never the
// temporary file's name) and the system's reason ("No space left on device").
// The program prefixes them with "ramp-rider: ".
//
// A run checks its outputs before it starts (media/file_clash.h), streams
// each one through an OutputFile and commits it at the end; a non-empty
// commit answer is a failed run. A writer that needs a file name of its own
// uses media/named_output.h. The disk's build of these units is rr_disk_files;
// a program whose files live elsewhere (the page keeps them in memory) names
// its own build in its RR_FILES property (media/CMakeLists.txt).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace rr {

// One output being written. Opening failures are kept: the stream then
// swallows writes and commit() answers the error.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  // Without a commit, a temporary file is removed and the old file kept.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream();
  // The first failure so far ("PATH: reason"), "" while all is well.
  std::string error() const;
  // Flushes, syncs and puts the file in place: "" or "PATH: reason". Later
  // calls answer the same.
  std::string commit();
  const std::string& path() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole of `contents` to `path` through an OutputFile.
std::string writeWholeFile(const std::string& path, std::string_view contents);

}  // namespace rr
