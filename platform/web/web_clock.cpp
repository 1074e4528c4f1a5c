#include "platform/web/web_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/errors.h"
#include "platform/keyboard.h"

namespace rr {

WebClock::WebClock(Hooks hooks) : hooks_(std::move(hooks)) {}

void WebClock::checkClosed() const {
  if (closed_) throw RunStopped{RunStopped::Why::closed};
}

void WebClock::deliverDue() {
  if (keyboard_) feed_.deliverUpTo(now_, *keyboard_);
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
  // The script's stop line: the game's time may reach it but not pass it.
  const auto stopAt = feed_.stopAt();
  const bool stopping = stopAt && target > *stopAt;
  if (stopping) target = std::max(*stopAt, now_);
  if (target <= now_) {
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
    deliverDue();
    return;
  }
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
    if (stopping) throw RunStopped{RunStopped::Why::timeLimit};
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
  // No key left before the stop line: wait for it (or for the player's break).
  if (const auto stopAt = feed_.stopAt()) {
    waitUntil(static_cast<double>(*stopAt) + 1);
    return;
  }
  if (hooks_.beforeWait) hooks_.beforeWait();
  sleepUntil(INT64_MAX / 2, true);
  checkClosed();
  now_ = std::max(now_, static_cast<std::int64_t>(std::floor(hooks_.wall() - offset_)));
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
