#pragma once
// The clock for play. The game's time advances exactly as on the virtual
// clock (to each deadline, in whole tone units), and every wait sleeps until
// the wall clock reaches that deadline: the pacing never drifts, recordings
// carry the same times a headless replay sees, and waits never spin.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/clock.h"
#include "platform/key_feed.h"

namespace rr {

class RealClock : public Clock {
 public:
  // Measured time in tone units since the start; the steady clock by default
  // (tests give one that jumps).
  using WallSource = std::function<double()>;
  // A wait that ends this much later than its deadline was a stall (a
  // suspended process, a debugger): the game's time then resumes from the
  // moment it continues instead of racing through the missed frames.
  static constexpr double kStallUnits = 32;

  explicit RealClock(WallSource wall = {});

  double now() override { return static_cast<double>(now_.load()); }
  double wallNow() override { return wall_(); }
  void waitUntil(double deadline) override;
  void waitForInput() override;
  void wake() override;

  // Keys to press at their times on the game's clock (a replay, the demo).
  // A script with a stop line ends the run there, as the time limit ends a
  // headless one: every wait that would take the game's time past it throws
  // RunStopped{timeLimit}. Set before the game starts.
  void setScript(KeyFeed script) { feed_ = std::move(script); }
  // Ends the run from outside (the window was closed, a signal): every wait
  // from now on throws RunStopped{closed}. Thread-safe.
  void close();
  // Runs at the start of every wait, on the game's thread (a host shows the
  // raster there).
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }
  // Wall minus game time: grows by the length of each stall.
  double stallOffset() const { return offset_; }

 private:
  // Sleeps until the wall clock reaches game time `target` or input wakes it;
  // answers whether it woke early.
  bool sleepUntil(std::int64_t target, bool untilInput);
  void checkClosed() const;
  void deliverDue();

  WallSource wall_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool pending_ = false;
  std::atomic<bool> closed_{false};
  std::atomic<std::int64_t> now_{0};
  std::atomic<double> offset_{0};  // read by the audio thread
  KeyFeed feed_;
  std::function<void()> beforeWait_;
};

}  // namespace rr
