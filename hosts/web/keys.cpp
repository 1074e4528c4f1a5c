#include "hosts/web/keys.h"

#include <utility>

#include "machine/key_names.h"

namespace rr {
namespace {

// KeyboardEvent.key of the keys that type no character, by their binding names.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {" ", "space"},        {"Enter", "enter"},     {"Escape", "esc"},   {"Tab", "tab"},
    {"Backspace", "backspace"}, {"Pause", "pause"}, {"Cancel", "pause"}, {"PrintScreen", "printscreen"},
    {"Insert", "ins"},     {"Delete", "del"},   {"Home", "home"},       {"End", "end"},
    {"PageUp", "pgup"},    {"PageDown", "pgdn"}, {"ArrowUp", "up"},    {"ArrowDown", "down"},
    {"ArrowLeft", "left"}, {"ArrowRight", "right"},
};

// The name without modifiers: the keypad by its place (KeyboardEvent.code),
// named keys by their names, a character as itself, letters in lower case.
std::string baseName(std::string_view key, std::string_view code) {
  if (code == "NumpadEnter") return "kpenter";
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
    return "kp" + std::string(1, code[6]);
  for (const auto& [dom, name] : kNamed)
    if (dom == key) return std::string(name);
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    std::string name = "f";
    for (const char c : key.substr(1)) {
      if (c < '0' || c > '9') return {};
      name += c;
    }
    return name;
  }
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7F) {
    const char c = key[0];
    return characterKeyName(static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  return {};
}

}  // namespace

PageKey pageKey(std::string_view key, std::string_view code, unsigned modifiers) {
  PageKey out;
  const bool ctrl = modifiers & ctrlHeld, alt = modifiers & altHeld;
  const std::string base = baseName(key, code);
  if (base.empty()) return out;
  if (ctrl && isBreakKeyName("ctrl+" + base)) {
    out.breakKey = true;
    out.name = "ctrl+" + base;
    return out;
  }
  const bool character = key.size() == 1 && key[0] != ' ';
  if (character && !ctrl && !alt && !base.starts_with("kp")) {
    // Named as every host names a key by what it types ("P" is "shift+p").
    out.name = typedKeyName(Key::character(static_cast<unsigned char>(key[0])));
  } else if (!base.empty()) {
    if (ctrl) out.name += "ctrl+";
    if (alt) out.name += "alt+";
    if ((modifiers & shiftHeld) && !character) out.name += "shift+";
    out.name += base;
  }
  // Alt and the system's own key give the game nothing, as on the PC here.
  if (alt || (modifiers & metaHeld)) return out;
  if (character && !ctrl) out.key = Key::character(static_cast<unsigned char>(key[0]));
  else out.key = pcKeyNamed(base, ctrl, (modifiers & numLockOn) != 0);
  return out;
}

}  // namespace rr
