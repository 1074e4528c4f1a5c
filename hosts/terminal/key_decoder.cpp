#include "hosts/terminal/key_decoder.h"

#include "machine/key_names.h"

namespace rr {
namespace {

constexpr unsigned char kEsc = 0x1B;

using namespace pcScan;

void scan(std::vector<Key>& out, unsigned char code) { out.push_back(Key::scan(code)); }

// The key of a cursor key's final byte (CSI and SS3 alike), or 0.
unsigned char cursorScan(unsigned char final) {
  switch (final) {
    case 'A': case 'a': return up;
    case 'B': case 'b': return down;
    case 'C': case 'c': return right;
    case 'D': case 'd': return left;
    case 'H': return home;
    case 'F': return end;
    case 'P': case 'Q': case 'R': case 'S': return static_cast<unsigned char>(f1 + (final - 'P'));
    default: return 0;
  }
}

// "ESC [ n ~" (and rxvt's "$", "^", "@" endings for the same keys).
unsigned char tildeScan(int n) {
  switch (n) {
    case 1: case 7: return home;
    case 2: return insert;
    case 3: return del;
    case 4: case 8: return end;
    case 5: return pageUp;
    case 6: return pageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<unsigned char>(f1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<unsigned char>(f1 + 5 + n - 17);
    default: return 0;
  }
}

// The first number of "n;m..." (1 when absent), capped so it cannot overflow.
int firstNumber(const std::string& parameters) {
  int n = 0;
  bool any = false;
  for (char c : parameters) {
    if (c < '0' || c > '9') break;
    n = n > 9999 ? n : n * 10 + (c - '0');
    any = true;
  }
  return any ? n : 1;
}

}  // namespace

void KeyDecoder::startSequence(State state) {
  state_ = state;
  parameters_.clear();
  odd_ = false;
}

bool KeyDecoder::pending() const {
  return state_ == State::escape || state_ == State::csi || state_ == State::csiBracket || state_ == State::ss3;
}

void KeyDecoder::expire(std::vector<Key>& out) {
  if (state_ == State::escape) out.push_back(Key::character(kEsc));
  if (pending()) state_ = State::ground;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>& out) {
  for (char c : bytes) step(static_cast<unsigned char>(c), out);
}

void KeyDecoder::ground(unsigned char byte, std::vector<Key>& out) {
  state_ = State::ground;
  if (byte == kEsc) {
    state_ = State::escape;
  } else if (isBreakKeyName(typedKeyName(Key::character(byte)))) {  // Ctrl+C
    out.push_back(Key::breakKey());
  } else if (byte == 127 || byte == 8) {
    out.push_back(Key::character(8));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // Characters beyond ASCII have no key text on the PC keyboard the game
    // knows: skip the whole character.
    utf8Left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    state_ = State::utf8;
  } else if (byte != 0 && byte < 0x80) {
    // NUL would read as the start of a scan-code key; stray bytes are dropped.
    out.push_back(Key::character(byte));
  }
}

void KeyDecoder::step(unsigned char byte, std::vector<Key>& out) {
  switch (state_) {
    case State::ground:
      ground(byte, out);
      return;
    case State::utf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        if (--utf8Left_ == 0) state_ = State::ground;
      } else {
        ground(byte, out);  // a broken character must not swallow the next key
      }
      return;
    case State::escape:
      if (byte == '[') {
        startSequence(State::csi);
      } else if (byte == 'O') {
        startSequence(State::ss3);
      } else {
        // Esc followed by another key (Alt+key sends this): both keys.
        out.push_back(Key::character(kEsc));
        ground(byte, out);
      }
      return;
    case State::csi:
      if (byte == '[' && parameters_.empty() && !odd_) {
        state_ = State::csiBracket;  // the Linux console's F1-F5: ESC [ [ A..E
      } else if (byte >= 0x30 && byte <= 0x3F) {
        if (parameters_.size() < kMaxParameters) parameters_ += static_cast<char>(byte);
        else odd_ = true;
      } else if (byte == '$') {
        endCsi(byte, out);  // rxvt ends shifted keys with '$'
      } else if (byte >= 0x20 && byte <= 0x2F) {
        odd_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        endCsi(byte, out);
      } else {
        ground(byte, out);  // a control byte or ESC cuts the sequence short
      }
      return;
    case State::csiBracket:
      if (byte >= 0x40 && byte <= 0x7E) {
        if (byte >= 'A' && byte <= 'E') scan(out, static_cast<unsigned char>(f1 + (byte - 'A')));
        state_ = State::ground;
      } else {
        ground(byte, out);
      }
      return;
    case State::ss3:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        if (parameters_.size() < kMaxParameters) parameters_ += static_cast<char>(byte);
        else odd_ = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        endSs3(byte, out);
      } else {
        ground(byte, out);
      }
      return;
  }
}

void KeyDecoder::endCsi(unsigned char final, std::vector<Key>& out) {
  state_ = State::ground;
  const bool privateMarker = !parameters_.empty() && parameters_[0] >= '<' && parameters_[0] <= '?';
  if (odd_ || privateMarker) return;
  unsigned char code = 0;
  if (final == '~' || final == '$' || final == '^' || final == '@') code = tildeScan(firstNumber(parameters_));
  else code = cursorScan(final);
  if (code != 0) scan(out, code);
}

void KeyDecoder::endSs3(unsigned char final, std::vector<Key>& out) {
  state_ = State::ground;
  if (odd_) return;
  if (unsigned char code = cursorScan(final); code != 0) {
    scan(out, code);
  } else if (final >= 'p' && final <= 'y') {
    out.push_back(Key::character(static_cast<unsigned char>('0' + (final - 'p'))));  // keypad digits
  } else if (final == 'M') {
    out.push_back(Key::character(13));  // keypad Enter
  } else {
    static constexpr std::string_view kKeypad = "j*k+l,m-n.o/X=";
    for (std::size_t i = 0; i + 1 < kKeypad.size(); i += 2)
      if (kKeypad[i] == final) out.push_back(Key::character(static_cast<unsigned char>(kKeypad[i + 1])));
  }
}

}  // namespace rr
