#pragma once
// The headless host: no display, no sound, a virtual clock. The session does
// the rest (the key script, the trace, the screenshot, the recording).
#include <iosfwd>

#include "run/host_options.h"

namespace rr {

class RunObserver;

// Answers the exit status. An observer (a video exporter) gets the run's
// pictures and tone schedule on the way.
int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors,
                RunObserver* observer = nullptr);

}  // namespace rr
