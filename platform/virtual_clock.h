#pragma once
// A clock on which time passes only when the game waits: in tone waits, in
// busy pauses, and in title waits, which skip to the next scripted key. Keys
// scripted for a time arrive before anything the game does at that time.
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace rr {

struct ScriptedKey {
  std::int64_t time;  // tone units
  KeyText key;        // empty for the break key
  bool isBreak() const { return key.empty(); }
};

class VirtualClock : public Clock {
 public:
  static constexpr std::int64_t kDefaultStopAt = 2'097'152;

  explicit VirtualClock(std::vector<ScriptedKey> script = {}, std::int64_t stopAt = kDefaultStopAt);

  double now() override { return static_cast<double>(now_); }
  void waitUntil(double deadline) override;
  void waitForInput() override;
  // Attaching the keyboard delivers the keys scripted for time 0.
  void attach(Keyboard& keyboard) override;

  bool keysLeft() const { return next_ < script_.size(); }

 private:
  void deliverDue();
  void advanceTo(std::int64_t time);

  std::vector<ScriptedKey> script_;
  std::size_t next_ = 0;
  std::int64_t now_ = 0;
  std::int64_t stopAt_;
};

}  // namespace rr
