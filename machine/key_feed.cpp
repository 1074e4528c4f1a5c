/*
 * Presses scripted keys as time passes; next_ marks the first one not yet pressed.
 */
#include "machine/key_feed.h"

#include "machine/keyboard.h"

namespace rr {

void KeyFeed::deliverUpTo(std::int64_t time, Keyboard& keyboard) {
  const std::vector<ScriptedKey>& keys = script_.keys;
  // Stops at the first later key, so the script must be in time order.
  for (; next_ < keys.size() && keys[next_].time <= time; ++next_) keyboard.press(keys[next_].key);
}

std::optional<std::int64_t> KeyFeed::nextTime() const {
  if (next_ >= script_.keys.size()) return std::nullopt;
  return script_.keys[next_].time;
}

}  // namespace rr
