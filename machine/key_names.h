#pragma once
// The one table of key names. Each named key has its one name, any other
// spelling it takes, its label in messages and help, and the PC key it gives
// the game. Key scripts, the settings file's bindings, recordings, the
// documents and every host's own mapping read it, so a key is called the same
// everywhere. A key name is optional "ctrl+", "alt+", "shift+" prefixes (in
// any order), then a named key or one printable character.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/key.h"

namespace rr {

struct NamedKey {
  std::string_view name;   // "pgup"
  std::string_view also;   // another spelling it takes ("pageup"), or ""
  std::string_view label;  // "PgUp"
  // What it gives the game (the keypad's digits with Num Lock on, as a key
  // script types them); none for a key the PC gives the game nothing for.
  std::optional<Key> key;
  // The keypad's digits with Num Lock off: the cursor block (none for kp5).
  bool keypad = false;
  std::optional<Key> withoutNumLock{};
};

std::span<const NamedKey> namedKeys();
// The row of a name or another spelling; nullptr when it names no key.
const NamedKey* namedKey(std::string_view nameOrSpelling);
// The row whose name a key the game is given goes by (a recording writes it);
// nullptr for a key no name gives.
const NamedKey* namedKeyGiving(const Key& key);

// The break key's names: Ctrl+C and Ctrl+Break ("ctrl+pause"). No binding
// takes them, whatever the settings say, so a game can always be left.
bool isBreakKeyName(std::string_view name);

// A key name as the bindings hold it and the hosts give it: another spelling
// made the name ("pageup" is "pgup", "+" is "plus"), the modifiers as
// "ctrl+alt+shift+". Nothing, and why in `problem`, when it is no key name.
std::optional<std::string> canonicalKeyName(std::string_view name, std::string* problem = nullptr);

// The name of a character key as the hosts give it: a named key's name
// ("space", "plus", "hash"), else the character; "" for none.
std::string characterKeyName(unsigned char c);

// The name a key known only by what it types has in the bindings: "6", "p",
// "shift+p", "ctrl+x", "space", "plus", "f5". A terminal (or a window's text
// input) gives characters, not keys, so Enter is Ctrl+M, Tab is Ctrl+I and
// Backspace is Ctrl+H there, and they are named as Enter, Tab and Backspace;
// a shifted symbol ("!") is named by the character it types. "" for a key the
// bindings cannot name.
std::string typedKeyName(const Key& key);

// The PC key for `name` (without modifiers) with Ctrl held or not; the
// keypad's digits are the cursor block with Num Lock off. Nothing for a key
// the PC's keyboard gives the game nothing for (f11, pause, shift+...).
std::optional<Key> pcKeyNamed(std::string_view name, bool ctrl, bool numLock);

// How a key or button name reads on screen: "P", "Pause", "Ctrl+X", "F5".
std::string keyLabel(std::string_view name);

// The named keys for the documents: "space, enter, escape (esc), ...".
std::string keyNamesText();

}  // namespace rr
