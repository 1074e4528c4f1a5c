#pragma once
// Keys scripted for given times on the game's clock (a key script, a replay,
// the demo's title keys), handed to the keyboard when the clock gets there.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace rr {

struct ScriptedKey {
  std::int64_t time;  // tone units on the game's clock
  KeyText key;        // empty for the break key
  bool isBreak() const { return key.empty(); }
  bool operator==(const ScriptedKey&) const = default;
};

class KeyFeed {
 public:
  KeyFeed() = default;
  explicit KeyFeed(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {}

  // Presses every key scripted at or before `time`, in script order.
  void deliverUpTo(std::int64_t time, Keyboard& keyboard);
  std::optional<std::int64_t> nextTime() const;

 private:
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;
};

}  // namespace rr
