#pragma once
// Key scripts: "<time> <key>" a line, times in tone units, non-decreasing.
#include <optional>
#include <variant>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_clock.h"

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

}  // namespace rr
