#include "platform/web/web_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace rr {

WebClock::WebClock(Hooks hooks, std::int64_t stopAt) : hooks_(std::move(hooks)), stopAt_(stopAt) {}

void WebClock::checkClosed() const {
  if (closed_) throw RunStopped{RunStopped::Why::closed};
}

void WebClock::deliverDue() {
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
}

// A time limit ends the run where the headless mode would: at the limit.
void WebClock::moveTo(std::int64_t time) {
  if (time > stopAt_) {
    now_ = stopAt_;
    throw RunStopped{RunStopped::Why::timeLimit};
  }
  now_ = time;
}

bool WebClock::sleepUntil(std::int64_t target, bool untilInput) {
  for (;;) {
    if (pending_ || closed_ || (untilInput && keyboard_ && keyboard_->keyWaiting())) {
      pending_ = false;
      return true;
    }
    const double remaining = static_cast<double>(target) + offset_ - hooks_.wall();
    if (remaining <= 0) return false;
    // The sound is fed only before the deadline: a wait that ends late must
    // not have the sound rendered past the tone the game is about to start.
    const double feedLimit = hooks_.duringWait ? hooks_.duringWait() : 1e9;
    hooks_.sleep(std::min(remaining, feedLimit));
  }
}

void WebClock::waitUntil(double deadline) {
  checkClosed();
  if (hooks_.beforeWait) hooks_.beforeWait();
  auto target = static_cast<std::int64_t>(std::ceil(deadline));
  if (const auto next = feed_.nextTime()) target = std::min(target, std::max(*next, now_));
  if (target <= now_) {
    deliverDue();
    return;
  }
  if (target > stopAt_) moveTo(target);
  const bool early = sleepUntil(target, false);
  checkClosed();
  const double wall = hooks_.wall() - offset_;
  if (early) {
    // Input before the deadline: the game's time moves to that moment, and
    // past the start of the wait, so a recording replays this same wait.
    now_ = std::clamp(static_cast<std::int64_t>(std::floor(wall)), now_ + 1, target);
  } else {
    if (wall - static_cast<double>(target) > kStallUnits) offset_ += wall - static_cast<double>(target);
    now_ = target;
  }
  deliverDue();
}

void WebClock::waitForInput() {
  checkClosed();
  if (keyboard_ && keyboard_->keyWaiting()) return;
  if (const auto next = feed_.nextTime()) {
    waitUntil(static_cast<double>(*next));
    return;
  }
  if (hooks_.beforeWait) hooks_.beforeWait();
  sleepUntil(INT64_MAX / 2, true);
  checkClosed();
  // The time spent waiting for a key is not a stall.
  const auto woke = static_cast<std::int64_t>(std::floor(hooks_.wall() - offset_));
  moveTo(std::max(now_, woke));
}

void WebClock::wake() {
  pending_ = true;
  if (hooks_.wakeSleeper) hooks_.wakeSleeper();
}

void WebClock::close() {
  closed_ = true;
  if (hooks_.wakeSleeper) hooks_.wakeSleeper();
}

}  // namespace rr
