/*
 * Keeps waiting keys and the break flag under one mutex, since hosts press from other threads
 * while the game takes. Trace and listeners run after the lock is released, so a listener may call
 * keyWaiting or breakWaiting without deadlock.
 */
#include "machine/keyboard.h"

#include <optional>

#include "machine/trace.h"

namespace rr {

bool Keyboard::press(const Key& key) {
  bool kept = true;
  {
    std::lock_guard lock(mutex_);
    // A break needs no place in the queue, so a full one cannot drop it; several before the next
    // take count as one.
    if (key.isBreak())
      breakFlag_ = true;
    else if (keys_.size() < kCapacity)
      keys_.push_back(key);
    else
      kept = false;
  }
  for (const PressListener& listener : pressListeners_) listener(key);
  return kept;
}

void Keyboard::taken(const Key& key) {
  for (const TakeListener& listener : takeListeners_) listener(key);
}

KeyText Keyboard::poll() {
  std::optional<Key> key;
  {
    std::lock_guard lock(mutex_);
    // The break goes ahead of older keys, which stay queued for later polls.
    if (breakFlag_) {
      breakFlag_ = false;
      key = Key::breakTakenByPoll();
    } else if (!keys_.empty()) {
      key = keys_.front();
      keys_.pop_front();
    }
  }
  if (!key) return {};
  // A poll that takes the break reads the Ctrl+C character.
  const KeyText text = key->isBreak() ? charKey(3) : key->text();
  if (trace_) trace_->write("poll " + keyCodes(text));
  taken(*key);
  return text;
}

bool Keyboard::takeBreak() {
  bool was;
  {
    std::lock_guard lock(mutex_);
    was = breakFlag_;
    breakFlag_ = false;
  }
  if (was) taken(Key::breakTakenByTone());
  return was;
}

bool Keyboard::keyWaiting() const {
  std::lock_guard lock(mutex_);
  return breakFlag_ || !keys_.empty();
}

bool Keyboard::breakWaiting() const {
  std::lock_guard lock(mutex_);
  return breakFlag_;
}

std::string keyCodes(const KeyText& key) {
  std::string out;
  for (char c : key) {
    if (!out.empty()) out += ',';
    // The cast keeps codes above 127 from printing as negative where char is signed.
    out += std::to_string(static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace rr
