#pragma once
// Every file the program writes goes through here, so each is written whole
// or not at all and every failure comes back with its reason.
//
// How an output is written depends on what its path names:
//  - "-" is standard output, written in place as the data comes (flushed at
//    commit). The caller must not write to std::cout meanwhile.
//  - A regular file, a symlink (chain) to one, or a path not yet there: the
//    data goes to a fresh, uniquely named temporary file in the folder of the
//    chain's final target (created 0666 & ~umask, or with the old file's
//    mode), which commit() syncs and renames over that final target. A
//    symlink stays a symlink and its target gets the new contents; on any
//    failure the temporary file is removed and the old file is untouched.
//  - A device node or a FIFO: opened for writing in place, never truncated
//    (a FIFO waits for its reader). On a terminal each write goes straight out.
// Error texts read "PATH: reason" with the path as given (never the
// temporary file's name) and the system's reason ("No space left on device").
// The program prefixes them with "ramp-rider: ".
//
// A run checks its outputs before it starts (checkRunFiles), streams each one
// through an OutputFile and commits it at the end; a non-empty commit answer
// is a failed run.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

// A file of the run with the option that named it ("--trace", "--keys").
struct RunFile {
  std::string option;
  std::string path;
};

// Whether an output could be written at `path`: "" or "PATH: reason".
// Creates and removes a probe file in the folder that would receive it.
std::string checkOutputPath(const std::string& path);

// Refuses an output that is one of the inputs or another output: the same
// file once symlinks are followed (device and inode when it exists, the
// absolute target path when it does not yet). Two outputs on "-" clash too,
// as both would go to standard output. "" or the clash naming both options.
std::string checkDistinctFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

// Every output checked, then the distinctness: the first error, or "".
std::string checkRunFiles(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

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

// For a writer that must be given a file name of its own (a child process
// such as an encoder). It writes to fileName(); commit() puts that file in
// place. For a regular-file target the name is a fresh temporary file beside
// the target (ending in the target's own name, so its extension is kept) and
// commit renames it over the target. For "-" or a device the name is a
// temporary file in $TMPDIR (or /tmp) and commit copies it into standard
// output or the device, then removes it. The file is created empty; the
// writer may replace or truncate it.
class NamedOutput {
 public:
  explicit NamedOutput(std::string path);
  ~NamedOutput();
  NamedOutput(const NamedOutput&) = delete;
  NamedOutput& operator=(const NamedOutput&) = delete;

  // Empty when it could not be prepared (error() says why).
  const std::string& fileName() const { return temporary_; }
  std::string error() const { return error_; }
  std::string commit();

 private:
  std::string path_;
  std::string temporary_;
  std::string error_;
  std::string finalTarget_;  // the file renamed over; empty when copied
  bool committed_ = false;
};

}  // namespace rr
