#pragma once
// The headless host: a virtual clock, scripted keys, an in-memory raster,
// a trace and a screenshot. Answers the exit status.
#include <iosfwd>

#include "platform/host_options.h"

namespace rr {

int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors);

// Reads a key script file ("-" = standard input) within the size limits.
// Answers an error text naming the file, empty on success.
std::string readScriptFile(const std::string& path, std::string& contents);

}  // namespace rr
