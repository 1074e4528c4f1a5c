#pragma once
// A key as the keyboard takes it: a key text (one character code, or code 0
// and a PC scan code) or the break key. When the keyboard tells what the game
// took, a break also says what took it: a poll (which read code 3) or a tone
// request (which stops the game). Hosts, scripts, the keyboard and recordings
// all speak in this one type.
#include <cstdint>
#include <string>

namespace rr {

// The PC's scan codes of the keys that type no character (code 0 first).
namespace pcScan {
enum : unsigned char {
  f1 = 59, f10 = 68, home = 71, up = 72, pageUp = 73, left = 75,
  right = 77, end = 79, down = 80, pageDown = 81, insert = 82, del = 83,
};
}  // namespace pcScan

// The characters a poll returns to the game: "" when no key waits.
using KeyText = std::string;

class Key {
 public:
  enum class Kind : std::uint8_t {
    text,              // a key text
    breakKey,          // the break key (Ctrl+C, Ctrl+Break)
    breakTakenByPoll,  // the break flag, taken by a poll
    breakTakenByTone,  // the break flag, taken by a tone request
  };

  // One character code, 1 to 255.
  static constexpr Key character(unsigned char code) { return Key(Kind::text, code, 0); }
  // Code 0 then a scan code, 1 to 255: the keys that type no character.
  static constexpr Key scan(unsigned char scanCode) { return Key(Kind::text, 0, scanCode); }
  static constexpr Key breakKey() { return Key(Kind::breakKey, 0, 0); }
  static constexpr Key breakTakenByPoll() { return Key(Kind::breakTakenByPoll, 0, 0); }
  static constexpr Key breakTakenByTone() { return Key(Kind::breakTakenByTone, 0, 0); }

  constexpr Kind kind() const { return kind_; }
  // The break key, or the break flag taken.
  constexpr bool isBreak() const { return kind_ != Kind::text; }
  // A key text's character code: 0 for a scan-code key and for a break.
  constexpr unsigned char code() const { return code_; }
  // A key text's scan code: 0 for a one-character key and for a break.
  constexpr unsigned char scanCode() const { return scan_; }
  // The characters a poll gives for a key text; a break has none.
  KeyText text() const {
    if (isBreak()) return {};
    return code_ != 0 ? KeyText(1, static_cast<char>(code_)) : KeyText{'\0', static_cast<char>(scan_)};
  }

  bool operator==(const Key&) const = default;

 private:
  constexpr Key(Kind kind, unsigned char code, unsigned char scan) : kind_(kind), code_(code), scan_(scan) {}

  Kind kind_;
  unsigned char code_;
  unsigned char scan_;
};

}  // namespace rr
