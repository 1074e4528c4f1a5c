#pragma once
// A clock on which time passes only when the game waits: in tone waits, in
// busy pauses, and in title waits, which skip to the next scripted key. Keys
// scripted for a time arrive before anything the game does at that time.
#include <cstdint>

#include "machine/clock.h"
#include "machine/key_feed.h"

namespace rr {

class VirtualClock : public Clock {
 public:
  static constexpr std::int64_t kDefaultStopAt = 2'097'152;

  // The run stops where time would pass `stopAt` or the script's stop line,
  // whichever comes first.
  explicit VirtualClock(KeyFeed script = {}, std::int64_t stopAt = kDefaultStopAt);

  double now() override { return static_cast<double>(now_); }
  void waitUntil(double deadline) override;
  void waitForInput() override;
  // Attaching the keyboard delivers the keys scripted for time 0.
  void attach(Keyboard& keyboard) override;

 private:
  void advanceTo(std::int64_t time);

  KeyFeed feed_;
  std::int64_t now_ = 0;
  std::int64_t stopAt_;
};

}  // namespace rr
