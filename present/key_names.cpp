/*
 * Turns a key's name into the key the PC would give, trying the fixed tables first, then f1 to
 * f10, the keypad digits and last a single character. A step that recognises the shape of a name
 * settles it, so later steps see only what earlier ones passed over. Ctrl matters only for a
 * single character, and Num Lock only for kp0 to kp9.
 */
#include "present/key_names.h"

#include <utility>

namespace rr {
namespace {

constexpr std::pair<std::string_view, unsigned char> kScanKeys[] = {
    {"up", pcScan::up},         {"down", pcScan::down},   {"left", pcScan::left},         {"right", pcScan::right},
    {"home", pcScan::home},     {"end", pcScan::end},     {"pageup", pcScan::pageUp},     {"pagedown", pcScan::pageDown},
    {"insert", pcScan::insert}, {"delete", pcScan::del},
};
constexpr std::pair<std::string_view, unsigned char> kControlKeys[] = {
    {"enter", 13}, {"kpenter", 13}, {"escape", 27}, {"tab", 9}, {"backspace", 8}, {"space", ' '},
};
// kp0 to kp9 with Num Lock off.
constexpr unsigned char kKeypadScans[] = {pcScan::insert, pcScan::end,    pcScan::down,     pcScan::pageDown,
                                          pcScan::left,   0,              pcScan::right,    pcScan::home,
                                          pcScan::up,     pcScan::pageUp};

}  // namespace

std::optional<Key> pcKeyNamed(std::string_view name, bool ctrl, bool numLock) {
  for (const auto& [n, code] : kControlKeys)
    if (n == name) return Key::character(code);
  for (const auto& [n, scan] : kScanKeys)
    if (n == name) return Key::scan(scan);
  if (name.size() >= 2 && name[0] == 'f' && name.size() <= 3) {
    int number = 0;
    // A character that is no digit makes the number -1, and a digit after it keeps it negative (-1
    // * 10 + 9 = -1), so a stray character in either place fails the range check.
    for (const char c : name.substr(1)) number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : -1;
    if (number >= 1 && number <= 10) return Key::scan(static_cast<unsigned char>(pcScan::f1 + number - 1));
    return std::nullopt;
  }
  if (name.size() == 3 && name.starts_with("kp") && name[2] >= '0' && name[2] <= '9') {
    const int digit = name[2] - '0';
    if (numLock) return Key::character(static_cast<unsigned char>('0' + digit));
    // The table's 0 marks kp5, which types nothing with Num Lock off.
    if (kKeypadScans[digit] != 0) return Key::scan(kKeypadScans[digit]);
    return std::nullopt;
  }
  if (name.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(name[0]);
  // Ctrl with a letter types its control code.
  if (ctrl) {
    const unsigned char lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Both C and c give 99 - 97 + 1 = 3.
    if (lower >= 'a' && lower <= 'z') return Key::character(static_cast<unsigned char>(lower - 'a' + 1));
    return std::nullopt;
  }
  if (c > ' ' && c < 0x7F) return Key::character(c);
  return std::nullopt;
}

}  // namespace rr
