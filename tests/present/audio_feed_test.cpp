// The hand-over from the game's time to the device's samples, with a mapping
// the test moves by hand: the device asks for a buffer, the game has moved on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/speaker.h"
#include "present/audio_feed.h"
#include "run/time_map.h"
#include "tests/media/audio_signal.h"

namespace rr {
namespace {

// The game's time and the device's hold on it (the pauses, the stalls), as
// the real clock publishes them.
class HandClock : public TimeMap {
 public:
  double time = 0;
  double held = 0;
  double gameNow() override { return time; }
  double heldUnits() override { return held; }
};

// As the window's device takes them (kLatencySamples leaves a game thread 16 ms beyond one).
constexpr std::size_t kBuffer = 256;
constexpr double kBufferUnits = kBuffer / kSamplesPerUnit;
constexpr double kLatencyUnits = AudioFeed::kLatencySamples / kSamplesPerUnit;

// A device that takes a buffer each time the clock has moved `rate` buffers'
// worth on (a rate above 1: the device is slow against the clock).
struct Device {
  HandClock clock;
  AudioFeed feed{clock};
  std::vector<float> heard;
  std::vector<double> heardAt;  // the clock time each buffer started to play

  void take(double rate = 1) {
    heardAt.push_back(clock.time);
    heard.resize(heard.size() + kBuffer);
    feed.fill(std::span(heard).last(kBuffer));
    clock.time += kBufferUnits * rate;
  }
  // When the device played sample `i`, on the game's clock.
  double playedAt(std::size_t i) const {
    const double step = heardAt.size() > 1 ? heardAt[1] - heardAt[0] : kBufferUnits;
    return heardAt[i / kBuffer] + static_cast<double>(i % kBuffer) * step / kBufferUnits / kSamplesPerUnit;
  }
};

TEST(AudioFeed, ToneSoundsAFixedLatencyAfterItsStart) {
  Device device;
  device.clock.time = 1000;
  device.take();
  device.feed.play(device.clock.time, toneDivisor(114), 16);
  for (int i = 0; i < 10; ++i) device.take();
  const auto runs = test::soundRuns(device.heard);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(device.playedAt(runs[0].first) - (1000 + kBufferUnits), kLatencyUnits, 1 / kSamplesPerUnit);
  EXPECT_EQ(static_cast<std::int64_t>(runs[0].end - runs[0].first), audioSampleAt(16));
}

// Whatever the device's pace against the clock, and after a stall of the
// device, the game's frames keep sounding a steady latency after their
// schedule, and no tone is cut or stretched: the difference is taken up in
// the silences.
// A game thread busy drawing a new screen asks for its tone after the device
// has rendered the tone's start: the tone still sounds whole, as late as it
// had to be, and the silence that times it moves along instead of cutting it.
TEST(AudioFeed, ATonePastItsStartSoundsWholeALittleLate) {
  Device device;
  device.clock.time = 1000;
  for (int i = 0; i < 12; ++i) device.take();
  const double start = device.clock.time - kLatencyUnits - 2;  // already rendered
  device.feed.play(start, toneDivisor(40), 16);
  device.feed.play(start + 16, 36, 32);  // the inaudible tone after it
  for (int i = 0; i < 40; ++i) device.take();
  const auto runs = test::soundRuns(device.heard);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(static_cast<std::int64_t>(runs[0].end - runs[0].first), audioSampleAt(start + 16) - audioSampleAt(start));
}

TEST(AudioFeed, FollowsTheClockWithoutTouchingTones) {
  struct Case {
    const char* what;
    double rate;
    double stallUnits;
  };
  for (const Case c : {Case{"in step", 1.0, 0}, Case{"slow device", 1.01, 0},
                       Case{"fast device", 0.99, 0}, Case{"stalled", 1.0, 600}}) {
    SCOPED_TRACE(c.what);
    Device device;
    std::vector<double> starts;  // of the engine tones
    std::size_t stalledAt = 0;   // the sample the device stalled on
    double next = 0;
    int tone = 0;
    for (int buffer = 0; buffer < 5600; ++buffer) {
      if (buffer == 2600) {
        stalledAt = device.heard.size();
        device.clock.time += c.stallUnits;
        next = std::max(next, device.clock.time);
      }
      // The speaker asks for each tone when the one before it ends.
      while (next <= device.clock.time) {
        const bool engine = tone++ % 2 == 0;
        if (engine) starts.push_back(next);
        device.feed.play(next, engine ? toneDivisor(40) : 36, engine ? 16 : 32);
        next += engine ? 16 : 32;
      }
      device.take(c.rate);
    }
    const auto runs = test::soundRuns(device.heard);
    ASSERT_GE(runs.size(), starts.size() - 2);
    double worst = 0;
    // The last may still be sounding when the recording ends.
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      if (c.stallUnits > 0 && runs[i].first <= stalledAt && stalledAt <= runs[i].end) continue;
      const double heardAt = device.playedAt(runs[i].first);
      const double start =
          *std::min_element(starts.begin(), starts.end(), [&](double a, double b) {
            return std::abs(heardAt - kLatencyUnits - a) < std::abs(heardAt - kLatencyUnits - b);
          });
      ASSERT_EQ(static_cast<std::int64_t>(runs[i].end - runs[i].first),
                audioSampleAt(start + 16) - audioSampleAt(start))
          << "tone " << i;
      // Once the feed has had a second to measure the pace.
      if (heardAt > 600) worst = std::max(worst, std::abs(heardAt - start - kLatencyUnits));
    }
    EXPECT_LT(worst * kUnitSeconds, 0.010);
  }
}

// Sound switched off mid-game (muted, or paused: the game's time stands while
// the device's runs on) has no stream; switched on again, the stream starts
// where the mapping then stands and the sound is where it would have been.
// A device that takes one buffer at a time hears exactly what it would have
// heard had the sound never been off; one that takes four at once hears the
// same tones whole, within the four buffers' jitter of their places.
TEST(AudioFeed, SilencedMidGameTheSoundComesBackInPlace) {
  struct Case {
    const char* what;
    int burst;    // buffers the server asks for at once
    double pace;  // of the game's time while the sound is off
  };
  for (const Case c : {Case{"muted, a buffer at a time", 1, 1}, Case{"muted, four buffers at once", 4, 1},
                       Case{"paused, a buffer at a time", 1, 0}, Case{"paused, four buffers at once", 4, 0}}) {
    SCOPED_TRACE(c.what);
    std::vector<float> heard[2];  // never silenced; silenced from buffer 400 to 700
    for (int silenced = 0; silenced < 2; ++silenced) {
      HandClock clock;
      AudioFeed feed{clock};
      clock.time = 1000;
      double pace = 1;
      double next = 1000;  // the next tone's start on the game's clock
      for (int buffer = 0; buffer < 1200; ++buffer) {
        if (silenced && buffer == 400) {
          pace = c.pace;
          feed.stop();
        }
        if (silenced && buffer == 700) pace = 1;
        while (next <= clock.time) {  // the speaker asks for each tone when the one before it ends
          const bool engine = std::fmod(next - 1000, 48) == 0;
          feed.play(next, engine ? toneDivisor(46) : 36, engine ? 16 : 32);
          next += engine ? 16 : 32;
        }
        const bool streaming = !silenced || buffer < 400 || buffer >= 700;
        if (streaming) {
          heard[silenced].resize(heard[silenced].size() + kBuffer);
          feed.fill(std::span(heard[silenced]).last(kBuffer));
        }
        if ((buffer + 1) % c.burst == 0) {
          clock.time += c.burst * kBufferUnits * pace;
          clock.held += c.burst * kBufferUnits * (1 - pace);
        }
      }
    }
    // After the silence and the stream's first requests (silent while they
    // come faster than the device plays), what the never-silenced run played
    // (that much earlier when the game stood still).
    const std::size_t back = (400 + c.burst) * kBuffer, length = 390 * kBuffer;
    const std::size_t straight = c.pace == 0 ? back : (700 + c.burst) * kBuffer;
    const auto after = test::soundRuns(std::span(heard[1]).subspan(back, length));
    const auto before = test::soundRuns(std::span(heard[0]).subspan(straight, length));
    ASSERT_GT(after.size(), 20u);
    if (c.burst == 1) {
      // Sample for sample; the waveform's phase, carried across the silence
      // in one step rather than sample by sample, may differ in its last bits.
      EXPECT_TRUE(std::equal(heard[1].begin() + back, heard[1].begin() + back + length, heard[0].begin() + straight,
                             [](float a, float b) { return std::abs(a - b) < 1e-6f; }));
      continue;
    }
    for (std::size_t i = 1; i + 1 < std::min(after.size(), before.size()); ++i) {  // the first may be cut
      EXPECT_EQ(after[i].end - after[i].first, before[i].end - before[i].first) << "tone " << i;
      EXPECT_NEAR(static_cast<double>(after[i].first), static_cast<double>(before[i].first), 4.0 * kBuffer)
          << "tone " << i;
    }
  }
}

// A game thread that stops for a while (a busy machine, a long frame) plays
// on from where it stood when it comes back: the real clock takes a stop
// longer than 32 units out of the game's time at once, and holds the device
// that much. The device played on meanwhile; the tones asked for after the
// stop sound whole, each at its place on the wall clock, the stop included.
TEST(AudioFeed, AGameThreadThatStoppedLosesNoTone) {
  struct StoppingClock : HandClock {
    double wall = 0;
    double gameNow() override { return wall - held; }
  };
  for (const double stopMs : {30.0, 60.0, 104.0, 200.0}) {
    SCOPED_TRACE(stopMs);
    StoppingClock clock;
    AudioFeed feed{clock};
    std::vector<float> heard;
    std::vector<double> places;  // of the engine tones, on the wall clock
    clock.wall = 1000;
    double next = 1000;          // the next tone's start on the game's clock
    double back = -1;            // when the stopped game thread comes back
    for (int buffer = 0; buffer < 1500; ++buffer) {
      if (buffer == 700) back = clock.wall + stopMs / 1000 / kUnitSeconds;
      if (clock.wall >= back && back > 0) {
        const double late = clock.wall - (next + clock.held);
        if (late > 32) clock.held += late;
        back = -1;
      }
      // The speaker asks for each tone when the one before it ends.
      while (back < 0 && next + clock.held <= clock.wall) {
        const bool engine = std::fmod(next - 1000, 48) == 0;
        if (engine) places.push_back(next + clock.held);
        feed.play(next, engine ? toneDivisor(46) : 36, engine ? 16 : 32);
        next += engine ? 16 : 32;
      }
      heard.resize(heard.size() + kBuffer);
      feed.fill(std::span(heard).last(kBuffer));
      clock.wall += kBufferUnits;
    }
    const auto runs = test::soundRuns(heard);
    ASSERT_GE(runs.size() + 1, places.size());
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
      // Whole, give or take the rounding of its ends to samples.
      EXPECT_NEAR(static_cast<double>(runs[i].end - runs[i].first), 16 * kSamplesPerUnit, 1) << "tone " << i;
      const double heardAt = 1000 + static_cast<double>(runs[i].first) / kSamplesPerUnit;
      EXPECT_NEAR((heardAt - kLatencyUnits - places[i]) * kUnitSeconds, 0, 0.010) << "tone " << i;
    }
  }
}

}  // namespace
}  // namespace rr
