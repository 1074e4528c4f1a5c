#pragma once
// Key scripts: "<time> <key>" a line, times in tone units, non-decreasing; an
// optional "<time> stop" line ends the run there; "#" after whitespace starts
// a comment.
#include <optional>
#include <variant>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_feed.h"

namespace rr {

struct KeyScriptError {
  int line;            // 1-based
  std::string reason;  // what was wrong with it
};

// Parses a whole script; the first malformed line is the error.
std::variant<KeyScript, KeyScriptError> parseKeyScript(std::string_view text);

// The key of a script token ("4", "right", "f1", "code:1", "scan:59", "break").
std::optional<Key> keyForToken(std::string_view token);
// The token that gives a key: its name where it has one, else the character
// itself, else code:N or scan:N. Every break is "break".
std::string tokenForKey(const Key& key);

// A script as its text: the recording's header line, a line a key, the stop line.
std::string keyScriptText(const KeyScript& script);

// The keys the demo types on the two title screens, a little over 1.7 s apart.
std::vector<ScriptedKey> demoTitleKeys();

}  // namespace rr
