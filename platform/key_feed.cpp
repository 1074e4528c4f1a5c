/*
 * Hands scripted keys to the keyboard in order; next_ only moves forward, so no key is delivered
 * twice.
 */
#include "platform/key_feed.h"

namespace rr {

void KeyFeed::deliverUpTo(std::int64_t time, Keyboard& keyboard) {
  for (; next_ < keys_.size() && keys_[next_].time <= time; ++next_) {
    if (keys_[next_].isBreak())
      keyboard.pressBreak();
    else
      keyboard.press(keys_[next_].key);
  }
}

std::optional<std::int64_t> KeyFeed::nextTime() const {
  if (next_ >= keys_.size()) return std::nullopt;
  return keys_[next_].time;
}

}  // namespace rr
