#pragma once
// A video being written as the run goes. The exporter hands it each picture
// once, at the first frame that shows it, and the sound as it becomes final.
#include <cstdint>
#include <span>
#include <string>

#include "machine/screen.h"

namespace rr {

class VideoWriter {
 public:
  virtual ~VideoWriter() = default;
  // A picture standing from `frame` on; frames rise, and each picture
  // differs from the one before.
  virtual void picture(std::int64_t frame, const Raster& raster) = 0;
  // The next samples of the run's sound, from the clip's start on.
  virtual void sound(std::span<const float> samples) = 0;
  // Whether the video has a sound track to be fed.
  virtual bool wantsSound() const = 0;
  // The clip has `frames` frames: completes the file and puts it in place.
  // An error text ("PATH: reason"), empty on success; on failure no file is left.
  virtual std::string finish(std::int64_t frames) = 0;
};

}  // namespace rr
