/*
 * Packs numbers into a byte vector and reads them back through a cursor whose failure flag stays
 * set, so a caller can check ok() once after many reads.
 */
#include "media/packed_bytes.h"

namespace rr {

void appendVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  // Testing at the end gives 0 its one byte; 300 becomes 0xAC 0x02.
  do {
    out.push_back(static_cast<std::uint8_t>((value & 0x7f) | (value > 0x7f ? 0x80 : 0)));
    value >>= 7;
  } while (value != 0);
}

void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
  return hash;
}

std::uint8_t ByteReader::byte() {
  if (at_ >= in_.size()) {
    ok_ = false;
    return 0;
  }
  return in_[at_++];
}

std::uint64_t ByteReader::number(int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t{byte()} << (8 * i);
  return value;
}

std::uint64_t ByteReader::varint() {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const std::uint8_t b = byte();
    value |= std::uint64_t{b & 0x7fu} << shift;
    // Past the end byte() answers 0, whose clear top bit stops the loop here with ok_ already
    // false.
    if (!(b & 0x80)) return value;
  }
  ok_ = false;
  return 0;
}

}  // namespace rr
