#include "bench/window_pacing/trace_pacing.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "machine/clock.h"

namespace rr {

PacingFigures measurePacing(std::istream& trace, double framePeriod) {
  struct Tone {
    double time;
    int frequency;
    int units;
  };
  std::vector<Tone> tones;
  for (std::string line; std::getline(trace, line);) {
    std::istringstream fields(line);
    Tone tone{};
    std::string op;
    if (fields >> tone.time >> op && op == "tone" && fields >> tone.frequency >> tone.units && tone.units > 0)
      tones.push_back(tone);
  }
  PacingFigures figures;
  std::vector<double> frameStarts;
  int engineTones = 0;
  for (const Tone& tone : tones)
    if (tone.frequency != 32767 && engineTones++ % 2 == 0) frameStarts.push_back(tone.time);
  if (frameStarts.size() >= 2) {
    figures.frames = static_cast<int>(frameStarts.size()) - 1;
    const double span = frameStarts.back() - frameStarts.front();
    figures.meanPeriod = span / figures.frames;
    figures.drift = span - framePeriod * figures.frames;
    figures.seconds = span * kUnitSeconds;
  }
  // Back-to-back tones are scheduled from the first one's start, which the
  // trace stamps a little after the fact; take the earliest start that no
  // tone contradicts (no tone can be traced before its scheduled start).
  std::vector<double> offsets;
  double scheduled = 0;
  for (const Tone& tone : tones) {
    offsets.push_back(tone.time - scheduled);
    scheduled += tone.units;
  }
  const double origin = offsets.empty() ? 0 : *std::min_element(offsets.begin(), offsets.end());
  std::vector<double> lateness;
  for (double offset : offsets) lateness.push_back((offset - origin) * kUnitSeconds * 1000);
  if (!lateness.empty()) {
    std::sort(lateness.begin(), lateness.end());
    figures.lateness99Ms = lateness[std::min(lateness.size() - 1, lateness.size() * 99 / 100)];
    figures.latenessMaxMs = lateness.back();
  }
  return figures;
}

}  // namespace rr
