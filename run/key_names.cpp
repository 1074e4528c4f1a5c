/*
 * Names a key from the character it types, or from its scan code when that character is zero, and
 * answers an empty string for a key that neither route can name.
 */
#include "run/key_names.h"

#include <string>
#include <utility>

namespace rr {
namespace {

// The keys without a character that the terminal's key decoder gives.
std::string scanName(unsigned char code) {
  // The ten scan codes are taken as consecutive, so the distance from f1 gives the number: f1 + 4
  // is "f5".
  if (code >= pcScan::f1 && code <= pcScan::f10) return "f" + std::to_string(code - pcScan::f1 + 1);
  static const std::pair<unsigned char, const char*> names[] = {
      {pcScan::up, "up"},         {pcScan::down, "down"},         {pcScan::left, "left"},
      {pcScan::right, "right"},   {pcScan::home, "home"},         {pcScan::end, "end"},
      {pcScan::pageUp, "pageup"}, {pcScan::pageDown, "pagedown"}, {pcScan::insert, "insert"},
      {pcScan::del, "delete"},
  };
  for (const auto& [scan, name] : names)
    if (scan == code) return name;
  return {};
}

}  // namespace

std::string typedKeyName(const Key& key) {
  if (key.isBreak()) return {};
  const unsigned char c = key.code();
  if (c == 0) return scanName(key.scanCode());
  // These cases must come before the Ctrl range below: 8, 9 and 13 also lie in 1 to 26 and would
  // come out as ctrl+h, ctrl+i and ctrl+m.
  switch (c) {
    case 8: case 127: return "backspace";
    case 9: return "tab";
    case 13: return "enter";
    case 27: return "escape";
    case ' ': return "space";
    case '+': return "plus";  // '+' joins the parts of a name
    default: break;
  }
  // 24 gives 'a' + 23, so "ctrl+x".
  if (c >= 1 && c <= 26) return "ctrl+" + std::string(1, static_cast<char>('a' + c - 1));
  if (c >= 'A' && c <= 'Z') return "shift+" + std::string(1, static_cast<char>(c - 'A' + 'a'));
  if (c > ' ' && c < 0x7F) return std::string(1, static_cast<char>(c));
  return {};
}

}  // namespace rr
