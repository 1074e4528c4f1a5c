/*
 * Keeps paced time as a straight line from a base point (basePaced_, baseWall_) with slope speed_,
 * flat while paused. A pause, or a new speed while running, first moves the base to the present,
 * so paced time never jumps. The public methods take the mutex; pacedLocked() and rebase() expect
 * it held.
 */
#include "run/playback_timeline.h"

#include <algorithm>

#include "machine/clock.h"
#include "run/speeds.h"

namespace rr {

double PlaybackTimeline::pacedLocked(double wall) const {
  if (paused_) return basePaced_;
  return basePaced_ + std::max(0.0, wall - baseWall_) * speed_;
}

void PlaybackTimeline::rebase(double wall) {
  basePaced_ = pacedLocked(wall);
  baseWall_ = std::max(wall, baseWall_);
}

double PlaybackTimeline::paced(double wall) const {
  std::lock_guard lock(mutex_);
  return pacedLocked(wall);
}

double PlaybackTimeline::wallSecondsFor(double pacedUnits, double longest) const {
  std::lock_guard lock(mutex_);
  if (paused_) return longest;
  // At speed 2, 100 units last as long as 50 at speed 1; an overdue (negative) amount gives 0.
  return std::clamp(pacedUnits / speed_ * kUnitSeconds, 0.0, longest);
}

void PlaybackTimeline::pause(double wall) {
  std::lock_guard lock(mutex_);
  if (paused_) return;
  rebase(wall);
  paused_ = true;
  pausedSince_ = wall;
}

void PlaybackTimeline::resume(double wall) {
  std::lock_guard lock(mutex_);
  if (!paused_) return;
  paused_ = false;
  // pause() has already fixed basePaced_, so moving only the wall base leaves the paused stretch
  // out of paced time.
  baseWall_ = std::max(wall, baseWall_);
  pausedTotal_ += std::max(0.0, wall - pausedSince_);
}

bool PlaybackTimeline::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

double PlaybackTimeline::pausedUnits(double wall) const {
  std::lock_guard lock(mutex_);
  return pausedTotal_ + (paused_ ? std::max(0.0, wall - pausedSince_) : 0.0);
}

void PlaybackTimeline::setSpeed(double speed, double wall) {
  std::lock_guard lock(mutex_);
  // While paused the base is fixed and resume() will set its wall time, so the speed alone
  // changes.
  if (!paused_) rebase(wall);
  speed_ = std::clamp(speed, kSpeeds.front(), kSpeeds.back());
}

double PlaybackTimeline::speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}


}  // namespace rr
