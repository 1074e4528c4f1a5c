#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"
#include "platform/files/key_recorder.h"
#include "platform/real_clock.h"

#include <thread>
#include "test_support.h"

namespace rr {
namespace {

using test::Machine;

struct Played {
  double start;
  int divisor, units;
  bool operator==(const Played&) const = default;
};

struct RecordingSink : ToneSink {
  void play(double start, int divisor, int units) override { played.push_back({start, divisor, units}); }
  void silence(double at) override { silences.push_back(at); }
  std::vector<Played> played;
  std::vector<double> silences;
};

TEST(Speaker, LengthsInUnitsAndDivisors) {
  const struct {
    float ticks;
    int units;
  } lengths[] = {{0.5f, 16}, {1, 32}, {0.01f, 0}, {0.015625f, 1}, {0.01562f, 0}, {3000, 65535}, {65535.9f, 65535}};
  for (const auto& c : lengths) EXPECT_EQ(toneUnits(c.ticks), c.units) << c.ticks;
  EXPECT_EQ(toneDivisor(40), 29829);
  EXPECT_EQ(toneDivisor(32767), 36);
  EXPECT_EQ(toneDivisor(37), 32248);
}

TEST(Speaker, MisuseIsIllegalFunctionCall) {
  Machine m;
  for (auto [frequency, ticks] : std::vector<std::pair<int, float>>{{36, 1}, {0, 1}, {40, 65536}, {40, -1}}) {
    try {
      m.platform.speaker.tone(frequency, ticks);
      ADD_FAILURE() << frequency << " Hz for " << ticks << " ticks did not fail";
    } catch (const ServiceError& e) {
      EXPECT_EQ(e.code, ErrorCode::illegalFunctionCall);
    }
  }
  m.platform.speaker.tone(37, 1);
  EXPECT_EQ(m.lines(), std::vector<std::string>{"0 tone 37 32"});
}

TEST(Speaker, EachRequestWaitsForTheRunningToneThenStartsItsOwn) {
  Machine m;
  RecordingSink sink;
  m.platform.speaker.setSink(&sink);
  std::vector<double> returned;
  for (int i = 0; i < 3; ++i) {
    m.platform.speaker.tone(40, 1);
    returned.push_back(m.clock.now());
  }
  EXPECT_EQ(returned, (std::vector<double>{0, 32, 64}));
  EXPECT_EQ(sink.played, (std::vector<Played>{{0, 29829, 32}, {32, 29829, 32}, {64, 29829, 32}}));

  m.platform.speaker.tone(40, 0.01f);  // silences at once, without waiting
  EXPECT_EQ(m.clock.now(), 64);
  EXPECT_EQ(sink.silences, std::vector<double>{64});
  m.platform.speaker.tone(114, 0.5f);  // nothing runs now: starts at once
  EXPECT_EQ(m.clock.now(), 64);
  EXPECT_EQ(m.lines().back(), "64 tone 114 16");
}

TEST(Speaker, ARequestAfterTheToneEndedStartsAtOnce) {
  Machine m;
  m.platform.speaker.tone(40, 1);
  busyPause(m.clock, 200);  // 100 units pass
  m.platform.speaker.tone(40, 1);
  EXPECT_EQ(m.clock.now(), 100);
  m.platform.speaker.tone(40, 1);
  EXPECT_EQ(m.clock.now(), 132);
}

TEST(Speaker, TenThousandFramesLastExactlyNinetySixUnitsEach) {
  Machine m;
  m.platform.setTrace(nullptr);
  for (int frame = 0; frame < 10000; ++frame)
    for (int pair = 0; pair < 2; ++pair) {
      m.platform.speaker.tone(40 + frame % 30, 0.5f);
      m.platform.speaker.tone(32767, 1);
    }
  EXPECT_EQ(m.platform.speaker.toneEnd(), 10000.0 * 96);
}

TEST(Speaker, BreakEndsTheNextRequestUnlessAPollTookIt) {
  {
    Machine m(test::keys({{10, "break"}}));  // the break key at 10 cuts the running tone short
    m.platform.speaker.tone(40, 1);
    EXPECT_THROW(m.platform.speaker.tone(40, 1), BreakRequested);
    EXPECT_EQ(m.clock.now(), 10);
  }
  {
    Machine m(test::keys({{10, "break"}}));
    m.platform.speaker.tone(40, 1);
    m.clock.waitUntil(20);
    EXPECT_EQ(m.platform.keyboard.poll(), "\x03");
    m.platform.speaker.tone(40, 1);  // plays: the poll cleared the flag
    EXPECT_EQ(m.lines().back(), "10 tone 40 32");
  }
}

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

}  // namespace
}  // namespace rr

namespace rr {
namespace {

// A break pressed at once after a tone starts is stamped past that start, so
// a replay of the recording ends at the same tone request.
TEST(RealClock, ABreakDuringAWaitIsRecordedForTheSameRequest) {
  RealClock clock;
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
