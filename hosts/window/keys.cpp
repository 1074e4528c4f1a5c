#include "hosts/window/keys.h"

#include <string>

#include "hosts/window/bindings.h"
#include "machine/key_names.h"

namespace rr {

KeyDown mapKeyDown(SDL_Keycode sym, Uint16 mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool numLock = (mod & KMOD_NUM) != 0;
  if (isBreakKeyName(keyBindingName(sym, mod & KMOD_CTRL))) return {KeyCommand::breakKey, Key::breakKey()};

  const std::string name = keyBindingName(sym, 0);
  if (name.empty()) return {};
  // A letter with Ctrl types its control code and has no text.
  const bool letter = name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
  if (letter) return ctrl && !alt ? KeyDown{KeyCommand::none, pcKeyNamed(name, true, numLock)} : KeyDown{};
  // Keys that type a character come as text input instead.
  const std::optional<Key> key = pcKeyNamed(name, ctrl, numLock);
  if (key && key->code() >= ' ' && key->code() < 0x7F) return {};
  return {KeyCommand::none, key};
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
