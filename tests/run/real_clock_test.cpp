// The real clock: the wall's time under the game's, scripted keys on the
// game's time, a break during a wait.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/errors.h"
#include "media/key_recorder.h"
#include "run/real_clock.h"
#include "tests/test_support.h"

namespace rr {
namespace {

TEST(RealClock, AStallResumesAtNormalSpeedInsteadOfRacing) {
  double jump = 0;
  const auto origin = std::chrono::steady_clock::now();
  RealClock clock([&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count() / kUnitSeconds + jump;
  });
  Keyboard keyboard;
  clock.attach(keyboard);
  clock.waitUntil(4);
  EXPECT_EQ(clock.now(), 4);
  jump = 5000;  // the process was held up for about 8.6 s
  clock.waitUntil(8);
  EXPECT_EQ(clock.now(), 8);
  EXPECT_GT(clock.stallOffset(), 4000);
  // From here the game's time follows the wall again: the next wait sleeps
  // for its 4 units instead of returning at once to catch up. (How late it
  // wakes depends on the machine's load, so only the lower bound is sure.)
  clock.waitUntil(12);
  EXPECT_GE(clock.wallNow() - clock.stallOffset(), 12);
}

TEST(RealClock, ScriptedKeysArriveOnTheGamesTime) {
  RealClock clock;
  Keyboard keyboard;
  clock.attach(keyboard);
  clock.setScript(test::keys({{3, "6"}}));
  clock.waitForInput();
  EXPECT_EQ(clock.now(), 3);
  EXPECT_EQ(keyboard.poll(), "6");
}

// A break pressed at once after a tone starts is stamped past that start, so
// a replay of the recording ends at the same tone request. The wall clock
// stands still: the second tone's wait lasts until the break ends it, however
// late the pressing thread runs.
TEST(RealClock, ABreakDuringAWaitIsRecordedForTheSameRequest) {
  RealClock clock([] { return 0.0; });
  Platform platform(clock);
  KeyRecorder recorder;
  recorder.attach(platform);
  platform.speaker.tone(40, 1);
  std::thread breaker([&] { platform.keyboard.press(Key::breakKey()); });
  EXPECT_THROW(platform.speaker.tone(40, 1), BreakRequested);
  breaker.join();
  ASSERT_EQ(recorder.keys().size(), 1u);
  EXPECT_GT(recorder.keys()[0].time, 0);

  test::Machine replay(recorder.keys());
  replay.platform.speaker.tone(40, 1);
  EXPECT_THROW(replay.platform.speaker.tone(40, 1), BreakRequested);
}

}  // namespace
}  // namespace rr
