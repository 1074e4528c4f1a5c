/*
 * Gives a key from the terminal its name as text, such as "ctrl+c" or "pageup", or an empty string
 * when it has none. Keys without a character code are looked up by scan code; the rest are named
 * by their character.
 */
#include "platform/terminal/key_names.h"

#include <utility>

namespace rr {
namespace {

// The PC scan codes the terminal's key decoder gives.
const char* scanName(unsigned char code) {
  static const std::pair<unsigned char, const char*> names[] = {
      {72, "up"},      {80, "down"},     {75, "left"}, {77, "right"}, {71, "home"}, {79, "end"},
      {73, "pageup"},  {81, "pagedown"}, {82, "insert"}, {83, "delete"}, {59, "f1"},  {60, "f2"},
      {61, "f3"},      {62, "f4"},       {63, "f5"},   {64, "f6"},    {65, "f7"},   {66, "f8"},
      {67, "f9"},      {68, "f10"},
  };
  for (const auto& [scan, name] : names)
    if (scan == code) return name;
  return nullptr;
}

}  // namespace

std::string terminalKeyName(const Key& key) {
  if (key.isBreak()) return {};
  const unsigned char c = key.code();
  if (c == 0) {
    const char* name = scanName(key.scanCode());
    return name ? name : std::string();
  }
  switch (c) {
    case 8: case 127: return "backspace";
    case 9: return "tab";
    case 13: return "enter";
    case 27: return "escape";
    case ' ': return "space";
    case '+': return {};  // the speed key, and the joiner of the names
    default: break;
  }
  // Code 3 gives "ctrl+c". Codes 8, 9 and 13 were taken by the switch, so ctrl+h, ctrl+i and
  // ctrl+m never come out.
  if (c >= 1 && c <= 26) return "ctrl+" + std::string(1, static_cast<char>('a' + c - 1));
  if (c >= 'A' && c <= 'Z') return "shift+" + std::string(1, static_cast<char>(c - 'A' + 'a'));
  if (c > ' ' && c < 0x7F) return std::string(1, static_cast<char>(c));
  // Codes 28 to 31 and those from 128 up end here.
  return {};
}

}  // namespace rr
