#pragma once
// The headless host: a virtual clock, scripted keys, an in-memory raster,
// a trace and a screenshot. Answers the exit status.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/key_feed.h"

#include "platform/host_options.h"

namespace rr {

int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors);

// Reads a key script file ("-" = standard input) within the size limits.
// Answers an error text naming the file, empty on success.
std::string readScriptFile(const std::string& path, std::string& contents);
// Reads and parses a key script; answers "FILE:LINE: reason" or another error
// text naming the file, empty on success.
std::string loadKeyScript(const std::string& path, std::vector<ScriptedKey>& keys);

}  // namespace rr
