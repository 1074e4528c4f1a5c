/*
 * Collects output in a 64 KiB buffer and writes it to a descriptor when it fills or a large piece
 * arrives; after the first error nothing more is written.
 */
#include "media/descriptor_stream.h"

#include "sys/write_all.h"

namespace rr {

DescriptorBuffer::DescriptorBuffer() : buffer_(64 * 1024) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

bool DescriptorBuffer::drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  // Emptied before the error check, so after a failure the pending bytes are dropped instead of
  // leaving the buffer full.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (error_ != 0) return false;
  return put(buffer_.data(), pending);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize count) {
  // A piece that would exactly fill the buffer also takes the direct path, after a drain that
  // keeps the bytes in order.
  if (count < epptr() - pptr()) return std::streambuf::xsputn(data, count);
  // Big pieces go straight out rather than through the buffer.
  if (!drain() || !put(data, static_cast<std::size_t>(count))) return 0;
  return count;
}

bool DescriptorBuffer::put(const char* data, std::size_t count) {
  if (error_ != 0) return false;
  fail(writeAll(fd_, data, count));
  return error_ == 0;
}

}  // namespace rr
