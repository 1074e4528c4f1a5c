/*
 * Repeats the one key held last: hold() arms it, and due() hands it out at intervals until
 * release() gets the same id.
 */
#include "platform/sdl/window_repeat.h"

namespace rr {

void KeyRepeat::hold(int id, KeyText key, std::uint64_t now) {
  id_ = id;
  key_ = std::move(key);
  next_ = now + kDelayMs;
}

void KeyRepeat::release(int id) {
  if (id == id_) key_.clear();
}

std::optional<std::uint64_t> KeyRepeat::deadline() const {
  if (key_.empty()) return std::nullopt;
  return next_;
}

KeyText KeyRepeat::due(std::uint64_t now) {
  if (key_.empty() || now < next_) return {};
  next_ += kIntervalMs;
  // After a late call the schedule restarts from now, so missed repeats are not made up in a
  // burst.
  if (next_ <= now) next_ = now + kIntervalMs;
  return key_;
}

}  // namespace rr
