#pragma once
// The page's clock. Game time advances exactly as on the native real clock (to
// each deadline, in whole tone units, keys of a replay at their times), and a
// wait hands the page back to the browser until the wall clock reaches the
// deadline: Asyncify keeps the game's stack meanwhile, so nothing spins. The
// wall clock the page gives stands still while the tab is hidden, so the game
// holds and then goes on at its own pace; a wait that ends far too late
// (timers held back, a debugger) is a stall, taken up without a race.
#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/key_feed.h"

namespace rr {

class WebClock : public Clock {
 public:
  static constexpr double kStallUnits = 32;

  struct Hooks {
    std::function<double()> wall;                 // tone units since the start
    std::function<void(double units)> sleep;      // yields to the browser; wake() ends it early
    std::function<void()> wakeSleeper;            // ends the sleep in progress
    std::function<void()> beforeWait;             // the host shows its picture
    // Called on every turn of a wait; answers the longest sleep that keeps
    // the sound fed (units).
    std::function<double()> duringWait;
  };

  explicit WebClock(Hooks hooks);

  double now() override { return static_cast<double>(now_); }
  double wallNow() override { return hooks_.wall(); }
  void waitUntil(double deadline) override;
  void waitForInput() override;
  void wake() override;

  // Keys to press at their times (a replay, the demo); a stop line ends the
  // run there, as the time limit ends a headless one. Set before the game starts.
  void setScript(KeyFeed script) { feed_ = std::move(script); }
  // Every wait from now on throws RunStopped{closed}.
  void close();
  // Wall minus game time: grows by the length of each stall.
  double stallOffset() const { return offset_; }

 private:
  bool sleepUntil(std::int64_t target, bool untilInput);
  void checkClosed() const;
  void deliverDue();

  Hooks hooks_;
  bool pending_ = false;
  bool closed_ = false;
  std::int64_t now_ = 0;
  double offset_ = 0;
  KeyFeed feed_;
};

}  // namespace rr
