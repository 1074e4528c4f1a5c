/*
 * Walks a time-ordered script with one index, next_, that moves forward as keys are pressed, so
 * each scripted key reaches the keyboard once.
 */
#include "machine/key_feed.h"

#include "machine/keyboard.h"

namespace rr {

void KeyFeed::deliverUpTo(std::int64_t time, Keyboard& keyboard) {
  const std::vector<ScriptedKey>& keys = script_.keys;
  for (; next_ < keys.size() && keys[next_].time <= time; ++next_) keyboard.press(keys[next_].key);
}

void KeyFeed::endAfter(std::int64_t time) {
  std::vector<ScriptedKey>& keys = script_.keys;
  // Counting from next_ keeps the keys already pressed, so the index still fits the shortened
  // list.
  std::size_t kept = next_;
  while (kept < keys.size() && keys[kept].time <= time) ++kept;
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(kept), keys.end());
  script_.stopAt.reset();
}

std::optional<std::int64_t> KeyFeed::nextTime() const {
  if (next_ >= script_.keys.size()) return std::nullopt;
  return script_.keys[next_].time;
}

}  // namespace rr
