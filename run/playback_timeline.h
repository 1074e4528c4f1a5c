#pragma once
// How the game's clock follows the wall clock in real time: at a speed (a
// replay or the demo watched faster or slower) and with pauses, during which
// it stands still. It maps measured wall time to "paced" time, which the
// real-time clock paces the game by, and tells how long a wait for an amount
// of paced time lasts on the wall. The game's own timing never changes: only
// the wall time its waits take. Thread-safe; times in tone units.
#include <mutex>

namespace rr {

class PlaybackTimeline {
 public:
  // Paced time at wall time `wall` (never less than at an earlier wall time).
  double paced(double wall) const;
  // The wall seconds a wait of `pacedUnits` takes from now: `longest` while
  // paused (a resume wakes the waiter), the units at the speed otherwise.
  double wallSecondsFor(double pacedUnits, double longest) const;

  void pause(double wall);
  void resume(double wall);
  bool paused() const;
  // Wall time spent paused in all.
  double pausedUnits(double wall) const;

  // From `wall` on, paced time runs `speed` times as fast as the wall clock
  // (held to the row of speeds, run/speeds.h).
  void setSpeed(double speed, double wall);
  double speed() const;

 private:
  // Paced time at the last change, and the wall time of that change.
  double pacedLocked(double wall) const;
  void rebase(double wall);

  mutable std::mutex mutex_;
  double basePaced_ = 0;
  double baseWall_ = 0;
  double speed_ = 1;
  bool paused_ = false;
  double pausedSince_ = 0;
  double pausedTotal_ = 0;
};

}  // namespace rr
