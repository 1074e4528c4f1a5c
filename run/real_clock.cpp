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

void RealClock::takeOver() {
  takeOverAsked_ = true;
  timelineChanged();
}

bool RealClock::applyTakeOver() {
  if (takenOver_ || !takeOverAsked_) return false;
  feed_.endAfter(std::max(now_.load(), catchUpTo_.load()));
  endWhenSpent_ = false;
  takenOver_ = true;
  return true;
}

void RealClock::restart(KeyFeed script, std::int64_t at) {
  feed_ = std::move(script);
  if (takenOver_) feed_.endAfter(at);
  now_ = 0;
  catchUpTo_ = at;
  offset_ = paced() - static_cast<double>(at);
}

void RealClock::caughtUp() {
  if (catchUpTo_ < 0) return;
  // The replay took some wall time: the restart's time stands at this moment.
  offset_ = paced() - static_cast<double>(catchUpTo_.load());
  catchUpTo_ = -1;
}

void RealClock::deliverDue() {
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
}

RealClock::Woke RealClock::sleepUntil(std::int64_t target, bool untilInput) {
  for (;;) {
    if ((untilInput && keyboard_ && keyboard_->keyWaiting())) return Woke::early;
    const double remaining = static_cast<double>(target) + offset_ - paced();
    // Sleep in pieces of at most a minute: a wait for input has no deadline,
    // nor has a paused one.
    if (pacer_.sleepFor(timeline_.wallSecondsFor(remaining, 60))) {
      if (retime_.exchange(false)) {
        // Paused, resumed or another speed: the wait goes on, but a close
        // whose wake-up came at the same moment must still end it.
        beforeWait();
        if (applyTakeOver() && !untilInput) return Woke::takenOver;
        continue;
      }
      return Woke::early;
    }
    if (remaining <= 0 && !timeline_.paused()) return Woke::atTarget;
  }
}

void RealClock::waitUntil(double deadline) {
  while (!waitOnce(deadline)) {
  }
}

bool RealClock::waitOnce(double deadline) {
  applyTakeOver();
  auto target = static_cast<std::int64_t>(std::ceil(deadline));
  if (const auto next = feed_.nextTime()) target = std::min(target, std::max(*next, now_.load()));
  // The script's stop line: the game's time may reach it but not pass it.
  const auto stopAt = feed_.stopAt();
  const bool stopping = stopAt && target > *stopAt;
  if (stopping) target = std::max(*stopAt, now_.load());
  const bool catchingUp = catchUpTo_ >= 0 && target <= catchUpTo_;
  if (!catchingUp) caughtUp();
  beforeWait();
  if (catchingUp && target > now_) {
    now_ = target;
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
    deliverDue();
    return true;
  }
  if (target <= now_) {
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
    deliverDue();
    return true;
  }
  const Woke woke = sleepUntil(target, false);
  if (woke == Woke::takenOver) return false;
  const bool early = woke == Woke::early;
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
  return true;
}

void RealClock::waitForInput() {
  // A take-over during the wait for the next scripted key makes it a wait
  // for the player's.
  for (;;) {
    applyTakeOver();
    if (keyboard_ && keyboard_->keyWaiting()) return;
    // No key left before the stop line: wait for it (or for the player's break).
    const auto next = feed_.nextTime();
    const auto stopAt = feed_.stopAt();
    if (!next && !stopAt) break;
    if (waitOnce(next ? static_cast<double>(*next) : static_cast<double>(*stopAt) + 1)) return;
  }
  caughtUp();
  beforeWait();
  if (endWhenSpent_) throw RunStopped{RunStopped::Why::noKeysLeft};
  sleepUntil(INT64_MAX / 2, true);
  now_ = std::max(now_.load(), static_cast<std::int64_t>(std::floor(paced() - offset_)));
}

}  // namespace rr
