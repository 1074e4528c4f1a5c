#pragma once
// An export's file through the program's one way of writing outputs: the data
// goes to a file of its own name (beside the destination), which commit() puts
// in place; without a commit nothing is left. The file is open here for a
// writer of our own, and FFmpeg may write the same name instead.
#include <memory>
#include <string>

namespace rr {

class NamedOutput;

class ExportFile {
 public:
  // Null and an error text ("PATH: reason") when the destination cannot be written.
  static std::unique_ptr<ExportFile> create(const std::string& path, std::string& error);
  ~ExportFile();
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // The destination as the player named it.
  const std::string& path() const { return path_; }
  // The file being written, for a writer that opens it by name.
  const std::string& fileName() const;
  // The file, open for writing (at its start).
  int fd() const { return fd_; }
  // Puts the file in place: an error text, empty on success.
  std::string commit();

 private:
  ExportFile(std::string path, std::unique_ptr<NamedOutput> output, int fd);

  std::string path_;
  std::unique_ptr<NamedOutput> output_;
  int fd_;
};

}  // namespace rr
