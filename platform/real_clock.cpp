#include "platform/real_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace rr {
namespace {

using Steady = std::chrono::steady_clock;

RealClock::WallSource steadyWall() {
  const Steady::time_point origin = Steady::now();
  return [origin] { return std::chrono::duration<double>(Steady::now() - origin).count() / kUnitSeconds; };
}

}  // namespace

RealClock::RealClock(WallSource wall) : wall_(wall ? std::move(wall) : steadyWall()) {}

void RealClock::checkClosed() const {
  if (closed_) throw RunStopped{RunStopped::Why::closed};
}

void RealClock::deliverDue() {
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
}

bool RealClock::sleepUntil(std::int64_t target, bool untilInput) {
  std::unique_lock lock(mutex_);
  auto woken = [&] { return pending_ || closed_ || (untilInput && keyboard_ && keyboard_->keyWaiting()); };
  for (;;) {
    if (woken()) {
      pending_ = false;
      return true;
    }
    const double remaining = static_cast<double>(target) + offset_ - wall_();
    if (remaining <= 0) return false;
    // Sleep in pieces of at most a minute: a wait for input has no deadline.
    const auto sleep = std::chrono::duration<double>(std::min(remaining * kUnitSeconds, 60.0));
    woken_.wait_until(lock, Steady::now() + std::chrono::duration_cast<Steady::duration>(sleep));
  }
}

void RealClock::waitUntil(double deadline) {
  checkClosed();
  if (beforeWait_) beforeWait_();
  auto target = static_cast<std::int64_t>(std::ceil(deadline));
  if (const auto next = feed_.nextTime()) target = std::min(target, std::max(*next, now_.load()));
  // The script's stop line: the game's time may reach it but not pass it.
  const auto stopAt = feed_.stopAt();
  const bool stopping = stopAt && target > *stopAt;
  if (stopping) target = std::max(*stopAt, now_.load());
  if (target <= now_) {
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
    deliverDue();
    return;
  }
  const bool early = sleepUntil(target, false);
  checkClosed();
  const double wall = wall_() - offset_;
  if (early) {
    // Input arrived before the deadline: the game's time moves to that moment,
    // and past the start of the wait, so a break that a recording stamps with
    // it reaches this same wait in a replay.
    now_ = std::clamp(static_cast<std::int64_t>(std::floor(wall)), now_.load() + 1, target);
  } else {
    if (wall - static_cast<double>(target) > kStallUnits) offset_ = offset_ + (wall - static_cast<double>(target));
    now_ = target;
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
  }
  deliverDue();
}

void RealClock::waitForInput() {
  checkClosed();
  if (keyboard_ && keyboard_->keyWaiting()) return;
  if (const auto next = feed_.nextTime()) {
    waitUntil(static_cast<double>(*next));
    return;
  }
  // No key left before the stop line: wait for it (or for the player's break).
  if (const auto stopAt = feed_.stopAt()) {
    waitUntil(static_cast<double>(*stopAt) + 1);
    return;
  }
  if (beforeWait_) beforeWait_();
  sleepUntil(INT64_MAX / 2, true);
  checkClosed();
  now_ = std::max(now_.load(), static_cast<std::int64_t>(std::floor(wall_() - offset_)));
}

void RealClock::wake() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  woken_.notify_all();
}

void RealClock::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  woken_.notify_all();
}

}  // namespace rr
