#pragma once
// The wall clock for play: the steady clock in tone units. Waits sleep until
// their deadline or until input wakes them; they never spin.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace rr {

class Keyboard;

class RealClock : public Clock {
 public:
  RealClock();

  double now() override;
  void waitUntil(double deadline) override;
  void waitForInput() override;
  void wake() override;

  // Ends the run from outside (the window was closed, a signal): every wait
  // from now on throws RunStopped{closed}. Thread-safe.
  void close();
  bool closed() const { return closed_; }
  // Runs at the start of every wait, on the game's thread (a host shows the
  // raster there).
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

 private:
  using Steady = std::chrono::steady_clock;
  void checkClosed() const;

  Steady::time_point origin_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool pending_ = false;
  std::atomic<bool> closed_{false};
  std::function<void()> beforeWait_;
};

}  // namespace rr
