/*
 * Moves game time in jumps instead of waiting. Both waits move it through advanceTo(), which
 * checks the time limit, sets the new time and then presses the keys that have fallen due.
 */
#include "platform/virtual_clock.h"

#include <cmath>

#include "platform/errors.h"

namespace rr {

VirtualClock::VirtualClock(std::vector<ScriptedKey> script, std::int64_t stopAt)
    : script_(std::move(script)), stopAt_(stopAt) {}

void VirtualClock::attach(Keyboard& keyboard) {
  Clock::attach(keyboard);
  deliverDue();
}

void VirtualClock::deliverDue() {
  if (!keyboard_) return;
  // The script must be sorted by time, as the loop stops at the first key still to come.
  for (; next_ < script_.size() && script_[next_].time <= now_; ++next_) {
    if (script_[next_].isBreak())
      keyboard_->pressBreak();
    else
      keyboard_->press(script_[next_].key);
  }
}

void VirtualClock::advanceTo(std::int64_t time) {
  if (time > stopAt_) {
    now_ = stopAt_;
    throw RunStopped{RunStopped::Why::timeLimit};
  }
  now_ = time;
  deliverDue();
}

void VirtualClock::waitUntil(double deadline) {
  // Rounded up: a wait for 10.2 moves to 11, unless a key at 7 stops it there first.
  const auto target = static_cast<std::int64_t>(std::ceil(deadline));
  if (target <= now_) return;
  // Stop at the next scripted key on the way: a break cuts the tone short.
  if (next_ < script_.size() && script_[next_].time < target)
    advanceTo(script_[next_].time);
  else
    advanceTo(target);
}

void VirtualClock::waitForInput() {
  if (keyboard_ && keyboard_->keyWaiting()) return;
  if (next_ >= script_.size()) throw RunStopped{RunStopped::Why::noKeysLeft};
  advanceTo(script_[next_].time);
}

}  // namespace rr
