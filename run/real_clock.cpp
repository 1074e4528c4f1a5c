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
  catchUp_.restart();
  catchUp_.setLimit(at * kTicksPerUnit);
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
    const bool catchingUp = this->catchingUp();
    const double remaining = static_cast<double>(target) - waitWall();
    // Sleep in pieces of at most a minute: a wait for input has no deadline,
    // nor has a paused one. Catching up, nothing is paused or sped: the waits
    // run through to the restart's time (no wait goes past it), and only the
    // next one looks at a seek asked meanwhile.
    if (catchingUp ? catchUp_.sleepFor(remaining * kUnitSeconds)
                   : pacer_.sleepFor(timeline_.wallSecondsFor(remaining, 60))) {
      // Paused, resumed or another speed, or a key the game will poll when
      // the wait is over: the wait goes on, its time unmoved, however many
      // keys come (only the break cuts a wait short). A close whose wake-up
      // came at the same moment must still end it.
      const bool retimed = retime_.exchange(false);
      if (retimed || !(untilInput || (keyboard_ && keyboard_->breakWaiting()))) {
        beforeWait();
        // Taken over: the script that set this wait's target is gone.
        if (retimed && applyTakeOver()) return Woke::takenOver;
        continue;
      }
      return Woke::early;
    }
    if (remaining <= 0 && (catchingUp || !timeline_.paused())) return Woke::atTarget;
  }
}

void RealClock::waitTo(double deadline, bool untilInput) {
  while (!waitOnce(deadline, untilInput)) {
  }
}

bool RealClock::waitOnce(double deadline, bool untilInput) {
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
  if (target <= now_) {
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
    deliverDue();
    return true;
  }
  const Woke woke = sleepUntil(target, untilInput);
  if (woke == Woke::takenOver) return false;
  const bool early = woke == Woke::early;
  const double wall = waitWall();
  if (early) {
    // The break (or, waiting for input, a key) came before the deadline: the
    // game's time moves to that moment,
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
  // A take-over during the wait for a scripted key makes it a wait for the
  // player's.
  for (;;) {
    applyTakeOver();
    if (keyboard_ && keyboard_->keyWaiting()) return;
    if (const auto next = feed_.nextTime()) {
      if (waitOnce(static_cast<double>(*next), true)) return;
      continue;
    }
    // A replay with no key left ends here, as on the virtual clock, even
    // before a stop line still to come.
    if (endWhenSpent_) {
      caughtUp();
      beforeWait();
      throw RunStopped{RunStopped::Why::noKeysLeft};
    }
    // No key left before the stop line: wait for it (or for the player's break).
    if (const auto stopAt = feed_.stopAt()) {
      if (waitOnce(static_cast<double>(*stopAt) + 1, true)) return;
      continue;
    }
    break;
  }
  caughtUp();
  beforeWait();
  while (sleepUntil(INT64_MAX / 2, true) == Woke::takenOver) {
  }
  now_ = std::max(now_.load(), static_cast<std::int64_t>(std::floor(paced() - offset_)));
}

}  // namespace rr
