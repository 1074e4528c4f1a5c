/*
 * Sleeps on a condition variable until the time is up or a wake comes. The flag under the mutex
 * keeps a wake that arrives before the sleep begins.
 */
#include "run/thread_pacer.h"

#include <chrono>

#include "machine/clock.h"

namespace rr {
namespace {

using Steady = std::chrono::steady_clock;

ThreadPacer::WallSource steadyWall() {
  const Steady::time_point origin = Steady::now();
  return [origin] { return std::chrono::duration<double>(Steady::now() - origin).count() / kUnitSeconds; };
}

}  // namespace

ThreadPacer::ThreadPacer(WallSource wall) : wall_(wall ? std::move(wall) : steadyWall()) {}

bool ThreadPacer::sleepFor(double seconds) {
  std::unique_lock lock(mutex_);
  if (!pending_ && seconds > 0)
    woken_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return pending_; });
  const bool woken = pending_;
  // Clearing the flag uses up the wake, so several wakes before one sleep cut short just that one.
  pending_ = false;
  return woken;
}

void ThreadPacer::wake() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  woken_.notify_all();
}

}  // namespace rr
