#include "run/real_clock.h"

#include <algorithm>
#include <cmath>

#include "machine/errors.h"
#include "machine/keyboard.h"

namespace rr {

RealClock::RealClock(ThreadPacer::WallSource wall)
    : ownPacer_(std::make_unique<ThreadPacer>(std::move(wall))), pacer_(*ownPacer_) {}

RealClock::RealClock(Pacer& pacer) : pacer_(pacer) {}

void RealClock::timelineChanged() {
  retime_ = true;
  pacer_.wake();
}

void RealClock::deliverDue() {
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
}

bool RealClock::sleepUntil(std::int64_t target, bool untilInput) {
  for (;;) {
    if ((untilInput && keyboard_ && keyboard_->keyWaiting())) return true;
    const double remaining = static_cast<double>(target) + offset_ - paced();
    // Sleep in pieces of at most a minute: a wait for input has no deadline,
    // nor has a paused one.
    if (pacer_.sleepFor(timeline_.wallSecondsFor(remaining, 60))) {
      if (retime_.exchange(false)) {
        // Paused, resumed or another speed: the wait goes on, but a close
        // whose wake-up came at the same moment must still end it.
        beforeWait();
        continue;
      }
      return true;
    }
    if (remaining <= 0 && !timeline_.paused()) return false;
  }
}

void RealClock::waitUntil(double deadline) {
  beforeWait();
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
  const double wall = paced() - offset_;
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
  beforeWait();
  if (endWhenSpent_) throw RunStopped{RunStopped::Why::noKeysLeft};
  sleepUntil(INT64_MAX / 2, true);
  now_ = std::max(now_.load(), static_cast<std::int64_t>(std::floor(paced() - offset_)));
}

}  // namespace rr
