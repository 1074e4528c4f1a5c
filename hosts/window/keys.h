#pragma once
// From SDL's key events to the key texts the game reads. A key that types a
// character arrives as text input and gives that character, so the digits
// work on the top row and on the keypad, on any layout; keys without one give
// code 0 and the PC scan code.
#include <SDL_keycode.h>

#include <optional>
#include <string_view>
#include <vector>

#include "machine/key.h"

namespace rr {

// The break key is no binding: it stays Ctrl+C / Ctrl+Break. What the other
// keys do is the bindings' (run/controls.h).
enum class KeyCommand { none, breakKey };

struct KeyDown {
  KeyCommand command = KeyCommand::none;
  // The key (Key::breakKey() with the break command), or none when its
  // character comes as text input or it types nothing for the game.
  std::optional<Key> key;
};

// A key going down, by its key code and the modifiers held.
KeyDown mapKeyDown(SDL_Keycode sym, Uint16 mod);

// The keys of a text input event (UTF-8): one per ASCII character; other
// characters have no key text on the PC's keyboard here and are dropped.
std::vector<Key> mapTextInput(std::string_view utf8);

}  // namespace rr
