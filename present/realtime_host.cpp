/*
 * Passes pictures and the two end flags from the game's thread to the host's loop, storing each
 * before waking the loop so that it finds them.
 */
#include "present/realtime_host.h"

namespace rr {

void RealtimeHost::showPicture(const Raster& raster, std::uint64_t, double) {
  {
    std::lock_guard lock(mutex_);
    picture_ = raster;
    ++published_;
  }
  wakeLoop();
}

void RealtimeHost::reportHeld(std::string_view) {
  held_ = true;
  wakeLoop();
}

void RealtimeHost::runEnded() {
  ended_ = true;
  wakeLoop();
}

bool RealtimeHost::latestPicture(Raster& out) {
  std::lock_guard lock(mutex_);
  // Pictures the loop did not fetch in time are overwritten; only the newest is copied.
  if (taken_ == published_) return false;
  out = picture_;
  taken_ = published_;
  return true;
}

}  // namespace rr
