/*
 * Moves time forward only inside the two wait calls, both through advanceTo, which enforces the
 * stop time and then delivers the keys due.
 */
#include "machine/virtual_clock.h"

#include <algorithm>
#include <cmath>

#include "machine/errors.h"
#include "machine/keyboard.h"

namespace rr {

// feed_ is declared before stopAt_, so the script is already moved in when its stop line is read.
VirtualClock::VirtualClock(KeyFeed script, std::int64_t stopAt)
    : feed_(std::move(script)), stopAt_(std::min(stopAt, feed_.stopAt().value_or(stopAt))) {}

void VirtualClock::attach(Keyboard& keyboard) {
  Clock::attach(keyboard);
  feed_.deliverUpTo(now_, keyboard);
}

void VirtualClock::advanceTo(std::int64_t time) {
  if (time > stopAt_) {
    now_ = stopAt_;
    throw RunStopped{RunStopped::Why::timeLimit};
  }
  now_ = time;
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
}

void VirtualClock::waitUntil(double deadline) {
  beforeWait();
  const auto target = static_cast<std::int64_t>(std::ceil(deadline));
  if (target <= now_) return;
  // Stop at the next scripted key on the way: a break cuts the tone short.
  const auto next = feed_.nextTime();
  // With the time at 10, a target of 50 and a key at 30, this returns at 30; the caller must wait
  // again for the rest.
  advanceTo(next && *next < target ? *next : target);
}

void VirtualClock::waitForInput() {
  beforeWait();
  if (keyboard_ && keyboard_->keyWaiting()) return;
  const auto next = feed_.nextTime();
  if (!next) throw RunStopped{RunStopped::Why::noKeysLeft};
  advanceTo(*next);
}

}  // namespace rr
