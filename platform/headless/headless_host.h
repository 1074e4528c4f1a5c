#pragma once
// The headless host: a virtual clock, scripted keys, an in-memory raster,
// a trace and a screenshot. Answers the exit status.
#include <iosfwd>

#include "platform/host_options.h"

namespace rr {

int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors);

}  // namespace rr
