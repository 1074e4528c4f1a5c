#pragma once
// Keys scripted for given times on the game's clock (a key script, a replay,
// the demo's title keys), handed to the keyboard when the clock gets there.
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/key.h"

namespace rr {

class Keyboard;

struct ScriptedKey {
  std::int64_t time;  // tone units on the game's clock
  Key key;            // a key text or the break key
  bool operator==(const ScriptedKey&) const = default;
};

// A whole script: its keys in time order, and the time of its stop line if it
// has one (the run ends there, as with a time limit).
struct KeyScript {
  std::vector<ScriptedKey> keys;
  std::optional<std::int64_t> stopAt;
  bool operator==(const KeyScript&) const = default;
};

class KeyFeed {
 public:
  KeyFeed() = default;
  KeyFeed(std::vector<ScriptedKey> keys) : script_{std::move(keys), std::nullopt} {}
  KeyFeed(KeyScript script) : script_(std::move(script)) {}

  // Presses every key scripted at or before `time`, in script order.
  void deliverUpTo(std::int64_t time, Keyboard& keyboard);
  std::optional<std::int64_t> nextTime() const;
  // Ends the script at `time`: no key after it, no stop line (the player
  // takes the game over there).
  void endAfter(std::int64_t time);
  // The script's stop line, if any.
  std::optional<std::int64_t> stopAt() const { return script_.stopAt; }

 private:
  KeyScript script_;
  std::size_t next_ = 0;
};

}  // namespace rr
