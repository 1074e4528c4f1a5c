/*
 * Keeps one repeating key at a time, which hold replaces and due hands out.
 */
#include "present/key_repeat.h"

namespace rr {

void KeyRepeat::hold(int id, Key key, std::uint64_t now) {
  id_ = id;
  key_ = key;
  next_ = now + kDelayMs;
}

void KeyRepeat::release(int id) {
  if (id == id_) key_.reset();
}

std::optional<std::uint64_t> KeyRepeat::deadline() const {
  if (!key_) return std::nullopt;
  return next_;
}

std::optional<Key> KeyRepeat::due(std::uint64_t now) {
  if (!key_ || now < next_) return std::nullopt;
  next_ += kIntervalMs;
  // Due at 500 but asked at 930: 600 has passed too, so the next is 1030.
  if (next_ <= now) next_ = now + kIntervalMs;
  return key_;
}

}  // namespace rr
