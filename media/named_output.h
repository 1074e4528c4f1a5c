#pragma once
// An output for a writer that must be given a file name of its own (a child
// process such as an encoder). It writes to fileName(); commit() puts that
// file in place. For a regular-file target the name is a fresh temporary file
// beside the target (ending in the target's own name, so its extension is
// kept) and commit renames it over the target. For "-" or a device the name
// is a temporary file in $TMPDIR (or /tmp) and commit copies it into standard
// output or the device, then removes it. The file is created empty; the
// writer may replace or truncate it. Errors read "PATH: reason".
#include <string>

namespace rr {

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
