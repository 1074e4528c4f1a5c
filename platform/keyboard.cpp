/*
 * Keeps a bounded key queue and a separate break flag under one mutex, since keys may be pressed
 * on another thread than the game's. Listeners and the trace are called after the lock is
 * released, so they may call back into the keyboard without deadlock.
 */
#include "platform/keyboard.h"

#include "platform/trace.h"

namespace rr {

bool Keyboard::press(const KeyText& key) {
  bool kept = false;
  {
    std::lock_guard lock(mutex_);
    if (keys_.size() < kCapacity && !key.empty()) {
      keys_.push_back(key);
      kept = true;
    }
  }
  // This runs for a dropped key too.
  if (onInput_) onInput_();
  return kept;
}

void Keyboard::pressBreak() {
  {
    std::lock_guard lock(mutex_);
    breakFlag_ = true;
  }
  if (onBreak_) onBreak_();
  if (onInput_) onInput_();
}

KeyText Keyboard::poll() {
  KeyText key;
  bool fromBreak = false;
  {
    std::lock_guard lock(mutex_);
    // A break overtakes the waiting keys, which stay queued for later polls.
    if (breakFlag_) {
      breakFlag_ = false;
      fromBreak = true;
      key = charKey(3);
    } else if (!keys_.empty()) {
      key = std::move(keys_.front());
      keys_.pop_front();
    }
  }
  if (!key.empty()) {
    if (trace_) trace_->write("poll " + keyCodes(key));
    if (takeListener_) takeListener_(key, fromBreak);
  }
  return key;
}

bool Keyboard::takeBreak() {
  bool was;
  {
    std::lock_guard lock(mutex_);
    was = breakFlag_;
    breakFlag_ = false;
  }
  // The empty text marks a break taken here; poll passes the code-3 text instead, and KeyRecorder
  // stamps the two differently.
  if (was && takeListener_) takeListener_({}, true);
  return was;
}

bool Keyboard::keyWaiting() const {
  std::lock_guard lock(mutex_);
  return breakFlag_ || !keys_.empty();
}

void Keyboard::setListeners(std::function<void()> onInput, std::function<void()> onBreak) {
  onInput_ = std::move(onInput);
  onBreak_ = std::move(onBreak);
}

std::string keyCodes(const KeyText& key) {
  std::string out;
  for (char c : key) {
    if (!out.empty()) out += ',';
    // Without the cast a code above 127 would print as negative where char is signed: 200 as -56.
    out += std::to_string(static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace rr
