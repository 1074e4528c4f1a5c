// The terminal's key decoder on arbitrary bytes in arbitrary read splits: it
// must not crash or hang, only produce key texts the game knows, decode the
// same bytes the same way however the reads cut them, and after the wait for
// a cut-off sequence has run out read the next key as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/terminal/key_decoder.h"

namespace {

bool knownKey(const rr::Key& key) {
  if (key.isBreak()) return key.kind() == rr::Key::Kind::breakKey;
  if (key.code() != 0) return key.code() < 0x80;
  const unsigned char scan = key.scanCode();
  return (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
         (scan >= 79 && scan <= 83);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte seeds the read lengths; the rest is what the terminal sent.
  unsigned seed = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  rr::KeyDecoder whole;
  std::vector<rr::Key> expected;
  whole.feed(bytes, expected);

  rr::KeyDecoder split;
  std::vector<rr::Key> got;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 1 + (seed >> 16) % 9;
    split.feed(bytes.substr(at, length), got);
    at += length;
  }
  if (got != expected) std::abort();
  for (const rr::Key& event : got)
    if (!knownKey(event)) std::abort();

  split.expire(got);
  if (split.pending()) std::abort();
  const std::size_t before = got.size();
  split.feed("4", got);
  if (got.size() != before + 1 || got.back() != rr::Key::character('4')) std::abort();
  return 0;
}
