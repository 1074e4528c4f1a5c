#pragma once
// Playing a run without sleeping up to a time: a wall clock that jumps to each
// deadline the game's waits ask for, never past a limit, and waits there until
// the limit moves. Keys due at a wall time reach the game, on its thread, the
// first time a wait must go past that time, and end that sleep. So a run gives
// the same game whether its limit moves a little at a time (the libretro
// core's frames) or all at once (a save state loaded, a seek played again to
// its time), and the game's time never drifts from the limit.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "machine/key.h"
#include "run/host.h"

namespace rr {

// The wall clock in steps of 1 / (1193180 * 60) s: a tone unit is whole, and
// so is a frame of 1/60 s (1193180 ticks).
inline constexpr std::int64_t kTicksPerUnit = 2048 * 60;

class CatchUpPacer : public Pacer {
 public:
  // How a key due reaches the game (on the game's thread), and what runs on
  // the game's thread each time it comes to wait at the limit, before the
  // thread that moved the limit may look at the run.
  explicit CatchUpPacer(std::function<void(const Key&)> press = {}, std::function<void()> atLimit = {})
      : press_(std::move(press)), atLimit_(std::move(atLimit)) {}

  double wallUnits() override;
  bool sleepFor(double seconds) override;
  void wake() override;

  // A key for wall time `tick` (at or after the limit).
  void schedule(std::int64_t tick, const Key& key);
  // Lets the game's waits run up to wall time `tick`.
  void setLimit(std::int64_t tick);
  // The same, then waits until the game waits at the limit or its thread has ended.
  void runTo(std::int64_t tick);
  // The wall clock and the limit back to the start, with no key due, while the
  // game waits at the limit (or before it starts): the run is played again
  // from its start.
  void restart();
  // The game's thread has ended (it calls this last).
  void ended();
  // From now on no wait lasts: the run is being closed.
  void stop();

 private:
  std::function<void(const Key&)> press_;
  std::function<void()> atLimit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Ticks. Moved by the game's thread under the lock; read without it there
  // (the game's clock asks for it twice a wait).
  std::atomic<std::int64_t> wall_{0};
  std::int64_t limit_ = 0;
  std::thread::id game_;  // the thread that waits
  bool woken_ = false;
  bool waiting_ = false;  // the game waits at the limit
  bool ended_ = false;
  bool stopping_ = false;
  struct Due {
    std::int64_t at;  // ticks
    Key key;
  };
  std::deque<Due> due_;
};

}  // namespace rr
