#pragma once
// Numbers packed into bytes, as the save state and the run link store them:
// variable-length numbers (seven bits a byte, low bits first, the top bit set
// on every byte but the last), little-endian fixed ones, and the FNV-1a check.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rr {

void appendVarint(std::vector<std::uint8_t>& out, std::uint64_t value);
void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes);

std::uint32_t fnv1a(std::span<const std::uint8_t> bytes);

// Reads packed numbers; reading past the end, or a number longer than 64
// bits, leaves it not ok (and answers 0).
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
  bool ok() const { return ok_; }
  bool done() const { return at_ == in_.size(); }
  std::size_t left() const { return in_.size() - at_; }
  std::uint8_t byte();
  std::uint64_t number(int bytes);
  std::uint64_t varint();

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace rr
