#pragma once
// A stream buffer over a file descriptor that keeps the errno value of the
// first failed write; after it, writes are dropped and the stream goes bad.
#include <streambuf>
#include <vector>

namespace rr {

class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer();
  void attach(int fd) { fd_ = fd; }
  void fail(int error) {
    if (error_ == 0) error_ = error;
  }
  int error() const { return error_; }
  // Writes out what is buffered: false once anything has failed.
  bool drain();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool put(const char* data, std::size_t count);

  std::vector<char> buffer_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace rr
