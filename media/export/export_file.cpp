/*
 * Opens the file a NamedOutput supplies, lends out its name and descriptor, and on commit closes
 * the descriptor before asking that output to commit.
 */
#include "media/export/export_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "media/named_output.h"
#include "sys/files.h"

namespace rr {

std::unique_ptr<ExportFile> ExportFile::create(const std::string& path, std::string& error) {
  auto output = std::make_unique<NamedOutput>(path);
  if (output->fileName().empty()) {
    error = output->error();
    return nullptr;
  }
  const int fd = sys::openFile(output->fileName(), O_WRONLY);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<ExportFile>(new ExportFile(path, std::move(output), fd));
}

ExportFile::ExportFile(std::string path, std::unique_ptr<NamedOutput> output, int fd)
    : path_(std::move(path)), output_(std::move(output)), fd_(fd) {}

ExportFile::~ExportFile() {
  if (fd_ >= 0) sys::closeFile(fd_);
}

const std::string& ExportFile::fileName() const { return output_->fileName(); }

std::string ExportFile::commit() {
  // Closing comes first because a close can still report a failed write, and then the output is
  // not committed. Both paths set fd_ to -1, so the destructor cannot close it twice.
  if (const int error = fd_ >= 0 ? sys::closeFile(fd_) : 0) {
    fd_ = -1;
    return path_ + ": " + std::strerror(error);
  }
  fd_ = -1;
  return output_->commit();
}

}  // namespace rr
