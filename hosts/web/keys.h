#pragma once
// From what the browser reports of a key (KeyboardEvent.key and .code, the
// modifiers) to the name the bindings give it and the PC key it types.
#include <optional>
#include <string>
#include <string_view>

#include "machine/key.h"

namespace rr {

// KeyboardEvent's modifiers, as the page passes them.
enum PageModifier : unsigned { ctrlHeld = 1, altHeld = 2, shiftHeld = 4, metaHeld = 8, numLockOn = 16 };

struct PageKey {
  // "6", "p", "shift+p", "ctrl+m", "f11", "kp8", "shift+up"; "" when the
  // bindings cannot name it. A character is named by what it types
  // (machine/key_names.h), as in every host.
  std::string name;
  bool breakKey = false;  // Ctrl+C, Ctrl+Break
  std::optional<Key> key;  // what it types on the PC, if anything
};

PageKey pageKey(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace rr
