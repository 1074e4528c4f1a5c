// The page's sound feed: what it hands the worklet as the game waits, and
// what it keeps while the sound is off.
#include "hosts/web/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rr {
namespace {

constexpr int kA = static_cast<int>(kBaseClockHz / 440);  // an audible tone
constexpr int kInaudible = 40;                           // about 30 kHz: timed silence

struct Piece {
  std::int64_t first;
  std::vector<float> samples;
};

struct Fixture {
  bool running = true;
  std::vector<Piece> posted;
  WebAudio audio{[this](std::int64_t first, std::span<const float> s) { posted.push_back({first, {s.begin(), s.end()}}); },
                 [this] { return running; }};
};

// Sounding, the pieces follow one another and hold exactly what the renderer
// makes of the schedule; the stretch where nothing sounds is not sent, and
// the feed asks to be called again soon only while something is to sound.
TEST(WebAudio, PiecesAreTheSchedulesSamplesWithoutItsSilence) {
  Fixture f;
  ToneRenderer reference;
  const auto play = [&](double start, int divisor, int units) {
    f.audio.play(start, divisor, units);
    reference.play(start, divisor, units);
  };
  play(0, kA, 40);
  play(40, kInaudible, 200);
  play(240, kA, 40);
  std::vector<double> asked;
  for (double now = 8; now <= 400; now += 8) asked.push_back(f.audio.feed(now));
  EXPECT_EQ(asked.front(), WebAudio::kFeedUnits);
  EXPECT_EQ(asked.back(), 1e9) << "nothing left to sound";

  ASSERT_FALSE(f.posted.empty());
  std::int64_t sent = 0;
  for (std::size_t i = 1; i < f.posted.size(); ++i) {
    const Piece& before = f.posted[i - 1];
    EXPECT_GE(f.posted[i].first, before.first + static_cast<std::int64_t>(before.samples.size())) << "piece " << i;
  }
  const std::int64_t start = f.posted.front().first;
  const std::int64_t end = f.posted.back().first + static_cast<std::int64_t>(f.posted.back().samples.size());
  std::vector<float> expected(static_cast<std::size_t>(end - start));
  reference.render(start, expected);
  for (const Piece& piece : f.posted) {
    sent += static_cast<std::int64_t>(piece.samples.size());
    for (std::size_t k = 0; k < piece.samples.size(); ++k) {
      ASSERT_EQ(piece.samples[k], expected[static_cast<std::size_t>(piece.first - start) + k]) << "sample " << piece.first + k;
    }
  }
  EXPECT_EQ(start, 0);
  EXPECT_GE(end, audioSampleAt(280)) << "the last tone sent whole";
  EXPECT_LT(sent, audioSampleAt(80) + 2 * 4096) << "the 200 silent units were sent";
}

// Muted or not yet unlocked (a demo left running on a page nobody clicked),
// nothing is sent and the schedule is not kept; sound comes back where the
// game then is, not with what it played meanwhile.
TEST(WebAudio, OffItKeepsNoScheduleAndComesBackWhereTheGameIs) {
  Fixture f;
  f.running = false;
  double now = 0;
  for (int i = 0; i < 20000; ++i, now += 16) {
    f.audio.play(now, i % 2 ? kA : kInaudible, 16);
    EXPECT_EQ(f.audio.feed(now + 8), 1e9);
  }
  EXPECT_TRUE(f.posted.empty());
  // Only the tones within the feed's lag behind the game are still ahead.
  EXPECT_LE(f.audio.renderer().scheduledTones(), 4u);

  f.running = true;
  f.audio.play(now, kA, 200);
  f.audio.feed(now + 100);
  f.audio.feed(now + 140);
  ASSERT_FALSE(f.posted.empty());
  EXPECT_EQ(f.posted.front().first, audioSampleAt(now + 100) - WebAudio::kLagSamples);
  EXPECT_NE(f.posted.front().samples.front(), 0.0f) << "the tone sounding then";
}

}  // namespace
}  // namespace rr
