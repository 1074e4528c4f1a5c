#pragma once
// The name a key known only by what it types has in the player's bindings
// (run/input_bindings.h): "6", "p", "shift+p", "ctrl+x", "space", "plus", "f5".
// A terminal (or a window's text input) gives characters, not keys, so some
// keys cannot be told apart: Enter is Ctrl+M, Tab is Ctrl+I and Backspace is
// Ctrl+H there, and they are named as Enter, Tab and Backspace; a shifted
// symbol ("!") is named by the character it types. "" for a key the bindings
// cannot name.
#include <string>

#include "machine/key.h"

namespace rr {

std::string typedKeyName(const Key& key);

}  // namespace rr
