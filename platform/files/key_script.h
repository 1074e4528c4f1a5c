#pragma once
// Key scripts: "<time> <key>" a line, times in tone units, non-decreasing.
#include <optional>
#include <variant>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_feed.h"

namespace rr {

struct KeyScriptError {
  int line;            // 1-based
  std::string reason;  // what was wrong with it
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
};

// Parses a whole script; the first malformed line is the error.
std::variant<KeyScript, KeyScriptError> parseKeyScript(std::string_view text);

// The key text of a script token ("4", "right", "f1", "break" → empty text).
std::optional<KeyText> keyForToken(std::string_view token);
// The token of a key text (the empty text is "break"); none for keys a script
// cannot name.
std::optional<std::string> tokenForKey(const KeyText& key);

// The keys the demo types on the two title screens, a little over 1.7 s apart.
std::vector<ScriptedKey> demoTitleKeys();

}  // namespace rr
