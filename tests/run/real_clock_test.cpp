// The real clock: the wall's time under the game's, scripted keys on the
// game's time, a break during a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
  EXPECT_GT(clock.wallNow() - clock.gameNow(), 4000) << "the sound's time skips the stall";
  // From here the game's time follows the wall again: the next wait sleeps
  // for its 4 units instead of returning at once to catch up. (How late it
  // wakes depends on the machine's load, so only the lower bound is sure.)
  clock.waitUntil(12);
  EXPECT_GE(clock.gameNow(), 12);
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

// The game's pace never depends on input. A burst of keys while the game
// waits on a tone (the wall clock standing still) neither ends the wait nor
// moves its time: the wait ends when the wall reaches the tone's end, and the
// keyboard keeps the 15 oldest keys, as the PC does. A held key's repeat is a
// key a time and moves nothing either.
TEST(RealClock, KeysNeverMoveTheGamesTime) {
  struct Case {
    const char* name;
    int keys;
  };
  for (const Case c : {Case{"a burst", 20000}, Case{"a held key's repeat", 5}}) {
    SCOPED_TRACE(c.name);
    std::atomic<double> wall{0};
    RealClock clock([&] { return wall.load(); });
    Platform platform(clock);
    platform.speaker.tone(40, 1.5);  // 48 units from 0
    double gameTimeAfterKeys = -1;
    std::thread typist([&] {
      for (int i = 0; i < c.keys; ++i) {
        platform.keyboard.press(Key::character('6'));
        if (c.keys < 15) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gameTimeAfterKeys = clock.now();
      wall = 48;
      clock.wake();
    });
    platform.speaker.tone(40, 1.5);  // waits for the first tone's end
    const double wallAtEnd = wall.load();
    typist.join();
    EXPECT_EQ(gameTimeAfterKeys, 0);
    EXPECT_EQ(wallAtEnd, 48);
    EXPECT_EQ(clock.now(), 48);
    for (int i = 0; i < std::min(c.keys, 15); ++i) EXPECT_EQ(platform.keyboard.poll(), "6");
    EXPECT_EQ(platform.keyboard.poll(), "");
  }
}

}  // namespace
}  // namespace rr
