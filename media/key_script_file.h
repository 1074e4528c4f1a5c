#pragma once
// Key script files: read within their limits (16 MiB, 1024 bytes a line) and
// parsed. Error texts name the file ("standard input" for "-") and say why;
// the caller puts "ramp-rider: " before them.
#include <string>

#include "machine/key_feed.h"

namespace rr {

inline constexpr std::size_t kMaxScriptBytes = 16 << 20;
inline constexpr std::size_t kMaxScriptLineBytes = 1024;

// The name a message gives a key script's path ("standard input" for "-").
std::string scriptFileName(const std::string& path);
// "NAME: larger than 16 MiB".
std::string tooLargeText(const std::string& name);
// Over 16 MiB, or a line over 1024 bytes: why, naming the file; else "".
std::string checkScriptLimits(const std::string& name, const std::string& contents);
// Reads a key script file ("-" = standard input, which must be open).
// Answers an error text, empty on success.
std::string readScriptFile(const std::string& path, std::string& contents);
// Reads and parses a key script; answers "FILE:LINE: reason" or another error
// text naming the file, empty on success.
std::string loadKeyScript(const std::string& path, KeyScript& script);

}  // namespace rr
