#pragma once
// The moments a video samples: frame k of a clip shows the raster as it stood
// at origin + k / fps seconds of the game's clock. Pictures change only at the
// game's own times, so a frame repeats the last picture shown at or before its
// moment.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "machine/clock.h"

namespace rr {

struct FrameGrid {
  int fps = 60;
  double origin = 0;  // tone units: where frame 0 stands

  // The moment of a frame, in tone units.
  double moment(std::int64_t frame) const {
    return origin + static_cast<double>(frame) / (fps * kUnitSeconds);
  }
  // The first frame whose moment is at or after `units` (0 before the origin).
  // Times on the game's clock are whole units, so the small allowance only
  // absorbs rounding where a moment falls exactly on one.
  std::int64_t frameAtOrAfter(double units) const {
    const double frames = (units - origin) * fps * kUnitSeconds;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(frames - 1e-7)));
  }
  // The frames of a clip that ends at `end`: every moment before the end,
  // so the clip is at most one frame longer than the run; never empty.
  std::int64_t frameCount(double end) const { return std::max<std::int64_t>(1, frameAtOrAfter(end)); }
};

}  // namespace rr
