#pragma once
// An export's file, written whole or not at all: a temporary file with a
// unique name beside the destination (so the rename stays on one file
// system), renamed over it when the writer is done and removed otherwise.
// A symlink at the destination is followed and its target replaced.
#include <memory>
#include <string>

namespace rr {

class StagedOutput {
 public:
  // Checks the destination and makes the temporary file; null and an error
  // text ("PATH: reason") when it cannot be written.
  static std::unique_ptr<StagedOutput> create(const std::string& path, std::string& error);
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // The destination as the player named it.
  const std::string& path() const { return path_; }
  // The temporary file, for a writer that opens it by name (FFmpeg).
  const std::string& temporaryPath() const { return temporary_; }
  // The temporary file, open for writing.
  int fd() const { return fd_; }
  // Flushes to disk and renames into place; an error text, empty on success.
  std::string commit();

 private:
  StagedOutput(std::string path, std::string target, std::string temporary, int fd);
  void closeFd();

  std::string path_;
  std::string target_;
  std::string temporary_;
  int fd_;
  bool committed_ = false;
};

// Writes all of it, through interruptions; false with errno set on failure.
bool writeAll(int fd, const void* data, std::size_t bytes);

}  // namespace rr
