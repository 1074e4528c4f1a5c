#pragma once
// The clock for play. The game's time advances exactly as on the virtual
// clock (to each deadline, in whole tone units), and every wait sleeps until
// the wall clock reaches that deadline: the pacing never drifts, recordings
// carry the same times a headless replay sees, and waits never spin. The host's
// pacer says what the wall clock is and how a wait sleeps.
#include <atomic>
#include <cstdint>
#include <memory>

#include "machine/clock.h"
#include "machine/key_feed.h"
#include "run/catch_up_pacer.h"
#include "run/playback_timeline.h"
#include "run/thread_pacer.h"
#include "run/time_map.h"

namespace rr {

class RealClock : public Clock, public TimeMap {
 public:
  // A wait that ends this much later than its deadline was a stall (a
  // suspended process, a debugger): the game's time then resumes from the
  // moment it continues instead of racing through the missed frames.
  static constexpr double kStallUnits = 32;

  // On a thread of its own, sleeping on a condition variable.
  explicit RealClock(ThreadPacer::WallSource wall = {});
  // Paced by a host.
  explicit RealClock(Pacer& pacer);

  double now() override { return static_cast<double>(now_.load()); }
  double wallNow() override { return pacer_.wallUnits(); }
  // The mapping the sound follows: the stalls' offset and the pauses.
  double gameNow() override { return paced() - offset_; }
  double heldUnits() override { return offset_ + timeline_.pausedUnits(pacer_.wallUnits()); }
  void waitUntil(double deadline) override { waitTo(deadline, false); }
  void waitForInput() override;
  void wake() override { pacer_.wake(); }

  // Keys to press at their times on the game's clock (a replay, the demo).
  // A script with a stop line ends the run there, as the time limit ends a
  // headless one: every wait that would take the game's time past it throws
  // RunStopped{timeLimit}. With `endWhenSpent` (a replay), a wait for a key
  // after the last one ends the run too, as on the virtual clock
  // (RunStopped{noKeysLeft}), also before a stop line still to come. Set
  // before the game starts.
  void setScript(KeyFeed script, bool endWhenSpent = false) {
    feed_ = std::move(script);
    endWhenSpent_ = endWhenSpent;
  }
  // Starts the game's time again from 0 with this script, for a fresh
  // machine, and plays it without waiting up to game time `at` (its waits
  // sleep on a catch-up pacer, whose wall clock jumps to each deadline), which
  // then stands at this moment of the wall clock (a seek: the run is played
  // again to there). From the game's thread, between runs.
  void restart(KeyFeed script, std::int64_t at);
  // The player takes the game over from the script at the game's time now
  // (or at a restart's time, when it is still being played up to): no
  // scripted key after it, no stop line, and a wait for a key waits for the
  // player's. A wait under way goes on to its own deadline, as it would have
  // without a script, so a recording of the run replays call for call. Any thread.
  void takeOver();
  bool takenOver() const override { return takenOver_; }
  // Still playing up to the restart's time, where nothing is shown; and that time.
  bool catchingUp() const { return catchUpTo_ >= 0; }
  std::int64_t catchUpTarget() const { return catchUpTo_; }

  // Pauses and speeds: the game's waits follow the wall clock through this
  // timeline (the trace's measured times stay the wall's). Call
  // timelineChanged() after changing it, from any thread.
  PlaybackTimeline& timeline() { return timeline_; }
  void timelineChanged();

 private:
  // Waits until game time `deadline`; only the break ends it sooner, or with
  // `untilInput` any key (the game waits for input).
  void waitTo(double deadline, bool untilInput);
  // One such wait: false when a take-over ended the script during it, and
  // the wait must be reckoned again without the script.
  bool waitOnce(double deadline, bool untilInput);
  // Sleeps until the wall clock reaches game time `target`, the break or, with
  // `untilInput`, a key, or a take-over ends the script.
  enum class Woke { atTarget, early, takenOver };
  Woke sleepUntil(std::int64_t target, bool untilInput);
  // The take-over asked for, done on the game's thread; answers whether it was done now.
  bool applyTakeOver();
  void deliverDue();
  // The game's time has reached the restart's: from here the wall clock paces it.
  void caughtUp();
  // The wall clock as the game's pacing follows it.
  double paced() { return timeline_.paced(pacer_.wallUnits()); }
  // Where the wall clock the game's waits sleep on stands, on the game's time:
  // while catching up, the catch-up's.
  double waitWall() { return catchingUp() ? catchUp_.wallUnits() : paced() - offset_; }

  std::unique_ptr<ThreadPacer> ownPacer_;
  Pacer& pacer_;
  std::atomic<std::int64_t> now_{0};
  std::atomic<double> offset_{0};  // read by the audio thread
  KeyFeed feed_;
  std::atomic<std::int64_t> catchUpTo_{-1};
  CatchUpPacer catchUp_;  // the waits' pacer while catching up
  bool endWhenSpent_ = false;
  std::atomic<bool> takeOverAsked_{false};
  bool takenOver_ = false;
  PlaybackTimeline timeline_;
  std::atomic<bool> retime_{false};  // a wake to look at the timeline again, not input
};

}  // namespace rr
