/*
 * Turns a key press of the frontend into a game key, or nothing when it has none. Break
 * combinations are tried first, then keys with a name, then the character typed.
 */
#include "hosts/libretro/keyboard_keys.h"

#include <libretro.h>

#include <string>
#include <utility>

#include "machine/key_names.h"

namespace rr {
namespace {

// The frontend's keys that type no character, by their names in the key table.
constexpr std::pair<unsigned, std::string_view> kNamed[] = {
    {RETROK_LEFT, "left"},       {RETROK_RIGHT, "right"},       {RETROK_UP, "up"},          {RETROK_DOWN, "down"},
    {RETROK_HOME, "home"},       {RETROK_END, "end"},           {RETROK_PAGEUP, "pgup"},    {RETROK_PAGEDOWN, "pgdn"},
    {RETROK_INSERT, "ins"},      {RETROK_DELETE, "del"},     {RETROK_RETURN, "enter"},   {RETROK_KP_ENTER, "kpenter"},
    {RETROK_ESCAPE, "esc"},   {RETROK_BACKSPACE, "backspace"}, {RETROK_TAB, "tab"},      {RETROK_PAUSE, "pause"},
};

std::string nameOf(unsigned keycode) {
  for (const auto& [code, name] : kNamed)
    if (code == keycode) return std::string(name);
  // RETROK_F1 to RETROK_F12 are consecutive: RETROK_F1 + 2 gives 2 + 1, so "f3".
  if (keycode >= RETROK_F1 && keycode <= RETROK_F12) return "f" + std::to_string(keycode - RETROK_F1 + 1);
  return {};
}

}  // namespace

std::optional<Key> keyboardKey(unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  const bool ctrl = modifiers & RETROKMOD_CTRL;
  if (keycode == RETROK_BREAK) return Key::breakKey();
  const std::string name = nameOf(keycode);
  // The break test goes by the keycode, not the character: 'c' asks about "ctrl+c", and Pause,
  // below the printable range, about "ctrl+pause".
  const std::string typed = keycode > ' ' && keycode < 0x7F ? std::string(1, static_cast<char>(keycode)) : name;
  if (ctrl && isBreakKeyName("ctrl+" + typed)) return Key::breakKey();
  // Named keys go before the character, since Enter or Tab may come with one too.
  if (!name.empty()) return pcKeyNamed(name, ctrl, true);
  if (character >= 1 && character <= 255) return Key::character(static_cast<unsigned char>(character));
  return std::nullopt;
}

}  // namespace rr
