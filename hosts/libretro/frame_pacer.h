#pragma once
// The frontend's frames as the game's wall clock. The game runs on a thread of
// its own; its waits advance a virtual wall clock exactly as far as they ask,
// never past the end of the frames the frontend has run, and there they stop
// until the next retro_run. Keys reach the game at a frame's start, on the
// game's thread, the first time a wait must go past that frame: so a run gives
// the same game whether its frames come one by one (play) or all at once (a
// save state replayed), and the game's time never drifts from the frames.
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

// Wall time in steps of 1 / (1193180 * 60) s, in which a tone unit and a
// frame of 1/60 s are both whole: frame f starts at exactly f * kTicksPerFrame.
inline constexpr std::int64_t kTicksPerUnit = 2048 * 60;
inline constexpr std::int64_t kTicksPerFrame = 1193180;
inline constexpr int kFramesPerSecond = 60;

class FramePacer : public Pacer {
 public:
  // How a key reaches the session (called on the game's thread).
  // `stopping` runs on the game's thread each time it comes to wait at the
  // end of the frames run, before the frontend may look at the run.
  FramePacer(std::function<void(const Key&)> press, std::function<void()> stopping)
      : press_(std::move(press)), stopping_at_limit_(std::move(stopping)) {}

  double wallUnits() override;
  bool sleepFor(double seconds) override;
  void wake() override;

  // Frontend side. A key for frame `frame` (at or after the frames run).
  void schedule(std::uint64_t frame, const Key& key);
  // Lets the game run until its wall clock stands at the start of `frame` and
  // it waits there, or until the game's thread has ended.
  void runTo(std::uint64_t frame);
  // The wall clock back to the start, with no key due, while the game waits
  // at the end of the frames run: the run is played again from its start
  // (Session::restart), and runTo() then plays it to a save state's frame.
  void restart();
  // The game's thread has ended (it calls this last).
  void ended();
  // From now on no wait lasts: the run is being closed.
  void stop();

 private:
  std::function<void(const Key&)> press_;
  std::function<void()> stopping_at_limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Ticks. Moved by the game's thread under the lock; read without it there
  // (the game's clock asks for it twice a wait).
  std::atomic<std::int64_t> wall_{0};
  std::int64_t limit_ = 0;  // ticks: the end of the frames run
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
