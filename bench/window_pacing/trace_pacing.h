#pragma once
// The pacing of a riding run, measured from a trace with wall-clock times.
#include <istream>
#include <vector>

namespace rr {

struct PacingFigures {
  int frames = 0;               // whole frames between the first and the last frame start
  double meanPeriod = 0;        // units
  double drift = 0;             // the last frame start's distance from frames x 96 units
  double lateness99Ms = 0;      // 99th percentile of a tone start's lateness
  double latenessMaxMs = 0;
  double seconds = 0;           // wall time the frames cover
};

// Reads the tone lines of a trace ("T tone FREQ UNITS"). A riding frame is
// two tone pairs, an engine tone and a silent one; frames start at every other
// engine tone from the first. A tone's lateness is how long after its
// scheduled start (the end of the tone before it) it was traced.
PacingFigures measurePacing(std::istream& trace, double framePeriod = 96);

}  // namespace rr
