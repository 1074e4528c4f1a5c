#pragma once
// The PC key a key name of the bindings (run/input_bindings.h) types: "6",
// "space", "enter", "up", "f1", "kp8". The one table of the keys that type
// no character (their scan codes) and of the control keys, for every host
// that can name its keys so.
#include <optional>
#include <string_view>

#include "machine/key.h"

namespace rr {

// The key for `name` (without modifiers) with Ctrl held or not; the keypad's
// digits are the cursor block with Num Lock off, as on the PC. Nothing for a
// key the PC's keyboard gives the game nothing for (f11, pause, shift+...).
std::optional<Key> pcKeyNamed(std::string_view name, bool ctrl, bool numLock);

}  // namespace rr
