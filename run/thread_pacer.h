#pragma once
// The pacer of a host whose game has a thread of its own: the steady clock and
// a condition variable that input wakes.
#include <condition_variable>
#include <functional>
#include <mutex>

#include "run/host.h"

namespace rr {

class ThreadPacer : public Pacer {
 public:
  // Measured time in tone units since the start; the steady clock by default
  // (tests give one that jumps).
  using WallSource = std::function<double()>;
  explicit ThreadPacer(WallSource wall = {});

  double wallUnits() override { return wall_(); }
  bool sleepFor(double seconds) override;
  void wake() override;

 private:
  WallSource wall_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool pending_ = false;
};

}  // namespace rr
