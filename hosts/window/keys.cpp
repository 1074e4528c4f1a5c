#include "hosts/window/keys.h"

#include <string>

#include "hosts/window/bindings.h"
#include "present/key_names.h"

namespace rr {

KeyDown mapKeyDown(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool numLock = (mod & KMOD_NUM) != 0;
  if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE)) return {KeyCommand::breakKey, Key::breakKey()};

  // Keys that type a character come as text input instead, except a letter
  // with Ctrl, which types its control code and has no text.
  const std::string name = keyBindingName(sym, 0);
  const bool letter = name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
  const bool keypadDigit = name.size() == 3 && name.starts_with("kp") && name[2] >= '0' && name[2] <= '9';
  const bool typesText = name == "space" || (name.size() == 1 && !letter) || (keypadDigit && numLock);
  if (name.empty() || typesText || (letter && (!ctrl || alt))) return {};
  return {KeyCommand::none, pcKeyNamed(name, ctrl, numLock)};
}

std::vector<Key> mapTextInput(std::string_view utf8) {
  std::vector<Key> keys;
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) keys.push_back(Key::character(code));
  }
  return keys;
}

}  // namespace rr
