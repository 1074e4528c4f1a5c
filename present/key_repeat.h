#pragma once
// The PC's typematic repeat for the last key held down: the first repeat
// after half a second, then ten a second, whatever the host's own rate is.
// Times are milliseconds on any steady clock.
#include <cstdint>
#include <optional>

#include "machine/key.h"

namespace rr {

class KeyRepeat {
 public:
  static constexpr std::uint64_t kDelayMs = 500;
  static constexpr std::uint64_t kIntervalMs = 100;

  // The key `id` went down at `now` and gave `key`; it now repeats.
  void hold(int id, Key key, std::uint64_t now);
  // Key `id` came up: its repeat ends (another key's goes on).
  void release(int id);
  void stop() { key_.reset(); }

  // When the next repeat is due, if a key repeats.
  std::optional<std::uint64_t> deadline() const;
  // The key to press if a repeat is due at `now`. A host that woke late gets
  // one repeat, not a burst, and the next one an interval on.
  std::optional<Key> due(std::uint64_t now);

 private:
  int id_ = 0;
  std::optional<Key> key_;
  std::uint64_t next_ = 0;
};

}  // namespace rr
