#pragma once
// The name a key has in the bindings (run/input_bindings.h), from SDL's
// key code and the modifiers held: "6", "p", "f11", "kp6", "ctrl+m",
// "alt+enter"; "" for a key the bindings cannot name.
#include <SDL_keycode.h>

#include <string>

namespace rr {

std::string keyBindingName(SDL_Keycode sym, Uint16 mod);

}  // namespace rr
