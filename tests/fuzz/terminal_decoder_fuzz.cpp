// The terminal's key decoder on arbitrary bytes in arbitrary read splits: it
// must not crash or hang, only produce key texts the game knows, decode the
// same bytes the same way however the reads cut them, and after the wait for
// a cut-off sequence has run out read the next key as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

bool knownKey(const rr::KeyEvent& event) {
  if (event.isBreak) return event.key.empty();
  if (event.key.size() == 1) return event.key[0] != '\0' && static_cast<unsigned char>(event.key[0]) < 0x80;
  if (event.key.size() != 2 || event.key[0] != '\0') return false;
  const auto scan = static_cast<unsigned char>(event.key[1]);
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
  std::vector<rr::KeyEvent> expected;
  whole.feed(bytes, expected);

  rr::KeyDecoder split;
  std::vector<rr::KeyEvent> got;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 1 + (seed >> 16) % 9;
    split.feed(bytes.substr(at, length), got);
    at += length;
  }
  if (got != expected) std::abort();
  for (const rr::KeyEvent& event : got)
    if (!knownKey(event)) std::abort();

  split.expire(got);
  if (split.pending()) std::abort();
  const std::size_t before = got.size();
  split.feed("4", got);
  if (got.size() != before + 1 || got.back() != rr::KeyEvent{rr::charKey('4'), false}) std::abort();
  return 0;
}
