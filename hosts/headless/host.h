#pragma once
// The headless host: no display, no sound, a virtual clock. The session does
// the rest (the key script, the trace, the screenshot, the recording, the export).
#include <iosfwd>

#include "run/run_options.h"

namespace rr {

class RunObserver;

// Answers the exit status. An observer (a test's watcher) gets the run's
// pictures and tone schedule on the way.
int runHeadless(const RunOptions& options, const GameFunction& game, std::ostream& errors,
                RunObserver* observer = nullptr);

}  // namespace rr
