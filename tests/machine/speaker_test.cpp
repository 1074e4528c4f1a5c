/*
 * Checks how tone requests turn into timed sound on a simulated clock that counts 32 units to a
 * tick. A request first waits for the running tone to end, then starts its own and returns without
 * waiting for it. A sink records what would be played, and the machine's trace lines show when
 * each tone began. A break ends the wait by throwing BreakRequested, unless a keyboard poll has
 * taken it first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/errors.h"
#include "tests/test_support.h"

namespace rr {
namespace {

using test::Machine;

struct Played {
  double start;
  int divisor, units;
  bool operator==(const Played&) const = default;
};

// Stands in for real sound output and keeps each call with its time, so tests can compare whole
// sequences.
struct RecordingSink : ToneSink {
  void play(double start, int divisor, int units) override { played.push_back({start, divisor, units}); }
  void silence(double at) override { silences.push_back(at); }
  std::vector<Played> played;
  std::vector<double> silences;
};

TEST(Speaker, LengthsInUnitsAndDivisors) {
  // Ticks times 32, rounded to the nearest unit: 0.015625 gives exactly 0.5 and becomes 1, while
  // 0.01562 stays just under and becomes 0. Long tones are capped, so 3000 ticks give 65535
  // instead of 96000.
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
  // 36 is one below the lowest frequency accepted further down, and 65536 ticks lies just past the
  // longest length accepted above.
  for (auto [frequency, ticks] : std::vector<std::pair<int, float>>{{36, 1}, {0, 1}, {40, 65536}, {40, -1}}) {
    try {
      m.platform.speaker.tone(frequency, ticks);
      ADD_FAILURE() << frequency << " Hz for " << ticks << " ticks did not fail";
    } catch (const ServiceError& e) {
      EXPECT_EQ(e.code, ErrorCode::illegalFunctionCall);
    }
  }
  m.platform.speaker.tone(37, 1);
  // A single line at time 0: the refused requests left no trace and took no time.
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
  // The first call finds silence and returns at 0. The later ones return when the tone before them
  // ends, at 32 and 64.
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
  // The first tone ended at 32, so the next starts at 100 and runs to 132, which is when the third
  // can start.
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
  // A frame is two pairs of 16 + 32 units, or 96. The exact comparison would expose any drift
  // building up over the 40000 tones.
  EXPECT_EQ(m.platform.speaker.toneEnd(), 10000.0 * 96);
}

TEST(Speaker, BreakEndsTheNextRequestUnlessAPollTookIt) {
  {
    Machine m(test::keys({{10, "break"}}));  // the break key at 10 cuts the running tone short
    m.platform.speaker.tone(40, 1);
    EXPECT_THROW(m.platform.speaker.tone(40, 1), BreakRequested);
    // Without the break the second request would have waited until 32.
    EXPECT_EQ(m.clock.now(), 10);
  }
  {
    Machine m(test::keys({{10, "break"}}));
    m.platform.speaker.tone(40, 1);
    m.clock.waitUntil(20);
    EXPECT_EQ(m.platform.keyboard.poll(), "\x03");
    m.platform.speaker.tone(40, 1);  // plays: the poll cleared the flag
    // Stamped 10, when the break came, and not 32: the break had already cut the first tone short,
    // so there was nothing left to wait for.
    EXPECT_EQ(m.lines().back(), "10 tone 40 32");
  }
}

}  // namespace
}  // namespace rr
