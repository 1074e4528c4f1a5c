#pragma once
// The frontend's keyboard as the game's keys: by the character a key types,
// the PC's scan codes for the keys that type none, and Ctrl+C or Ctrl+Break
// as the break key.
#include <cstdint>
#include <optional>

#include "machine/key.h"

namespace rr {

// A key going down (keycode and modifiers by the frontend's numbering).
std::optional<Key> keyboardKey(unsigned keycode, std::uint32_t character, std::uint16_t modifiers);

}  // namespace rr
