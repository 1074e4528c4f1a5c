// The catch-up: a wall clock that jumps to each deadline, up to a limit, with
// the keys due on the way. The seek, the core's frames and a loaded state all
// play the game on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "machine/clock.h"
#include "run/catch_up_pacer.h"

namespace rr {
namespace {

// A wait lands on its deadline to the tick, also where the seconds it is
// given round badly: a tick past it would lie past a limit set at that
// deadline, and a seek's catch-up would wait there for ever. (The limit here
// lies beyond, so that a wrong landing fails rather than hangs.)
TEST(CatchUpPacer, AWaitLandsOnItsDeadlineExactly) {
  for (const std::int64_t units : {1, 96, 3493, 5826, 2'097'151}) {
    CatchUpPacer pacer;
    pacer.setLimit((units + 1) * kTicksPerUnit);
    EXPECT_FALSE(pacer.sleepFor(static_cast<double>(units) * kUnitSeconds));
    EXPECT_EQ(std::llround(pacer.wallUnits() * kTicksPerUnit), units * kTicksPerUnit) << units << " units";
  }
}

// The game's thread sleeps 7 units at a time; keys due at some ticks end the
// sleep they fall in. Whether the limit moves a frame at a time or all at
// once, the game sees the same walls and the same keys at the same moments.
TEST(CatchUpPacer, TheSameGameWhetherTheLimitMovesInStepsOrAtOnce) {
  constexpr std::int64_t kStep = 1193180;  // a frame of 1/60 s
  constexpr std::int64_t kEnd = 40 * kStep;
  auto play = [&](bool inSteps) {
    std::vector<std::string> log;
    CatchUpPacer* self = nullptr;
    CatchUpPacer pacer([&](const Key& key) { log.push_back("key " + key.text() + " at " + std::to_string(self->wallUnits())); });
    self = &pacer;
    for (const std::int64_t frame : {3, 11, 12, 30}) pacer.schedule(frame * kStep, Key::character('6'));
    std::thread game([&] {
      while (pacer.wallUnits() < 300) {
        const bool woken = pacer.sleepFor(7 * kUnitSeconds);
        log.push_back((woken ? "woken at " : "slept to ") + std::to_string(pacer.wallUnits()));
      }
      pacer.ended();
    });
    if (inSteps)
      for (std::int64_t tick = 0; tick <= kEnd; tick += kStep) pacer.runTo(tick);
    else
      pacer.runTo(kEnd);
    pacer.stop();
    game.join();
    return log;
  };
  const std::vector<std::string> atOnce = play(false);
  EXPECT_EQ(play(true), atOnce);
  EXPECT_EQ(std::count_if(atOnce.begin(), atOnce.end(), [](const std::string& line) { return line.starts_with("key"); }), 4);
}

}  // namespace
}  // namespace rr
