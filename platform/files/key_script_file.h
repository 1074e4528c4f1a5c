#pragma once
// Key script files: read whole within size limits, then parsed.
#include <string>
#include <vector>

#include "platform/key_feed.h"

namespace rr {

// Reads a key script file ("-" = standard input) within the size limits.
// Answers an error text naming the file, empty on success.
std::string readScriptFile(const std::string& path, std::string& contents);
// Reads and parses a key script; answers "FILE:LINE: reason" or another error
// text naming the file, empty on success.
std::string loadKeyScript(const std::string& path, std::vector<ScriptedKey>& keys);

}  // namespace rr
