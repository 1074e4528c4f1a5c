#pragma once
// The headless host: no display, no sound, a virtual clock. The session does
// the rest (the key script, the trace, the screenshot, the recording).
#include <iosfwd>

#include "platform/host_options.h"

namespace rr {

// Answers the exit status.
int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors);

}  // namespace rr
