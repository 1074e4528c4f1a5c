// The speaker's schedule rendered offline, exactly as the audio callback renders it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "media/audio_renderer.h"
#include "machine/speaker.h"
#include "tests/media/audio_signal.h"

namespace rr {
namespace {

constexpr int kSilentDivisor = 36;  // 32767 Hz: the game's timed silence

std::vector<float> renderAll(ToneRenderer& renderer, std::size_t count, std::size_t chunk = 960) {
  std::vector<float> out(count);
  for (std::size_t at = 0; at < count; at += chunk) {
    const std::size_t n = std::min(chunk, count - at);
    renderer.render(static_cast<std::int64_t>(at), std::span(out).subspan(at, n));
  }
  return out;
}

std::vector<float> renderTone(int divisor, int units, std::size_t count) {
  ToneRenderer renderer;
  renderer.play(0, divisor, units);
  return renderAll(renderer, count);
}

TEST(ToneRenderer, PitchIsTheBaseClockOverTheDivisor) {
  for (int hz : {40, 46, 114, 1000, 5000}) {
    SCOPED_TRACE(hz);
    const int divisor = toneDivisor(hz);
    const auto samples = renderTone(divisor, 600, kAudioRate);
    EXPECT_NEAR(test::measuredHz(samples, kAudioRate), kBaseClockHz / divisor, kBaseClockHz / divisor * 0.01);
  }
}

TEST(ToneRenderer, ToneLastsItsUnitsInSamples) {
  ToneRenderer renderer;
  renderer.play(10, toneDivisor(40), 16);
  const auto samples = renderAll(renderer, 4000);
  const auto runs = test::soundRuns(samples);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, static_cast<std::size_t>(audioSampleAt(10)));
  EXPECT_NEAR(static_cast<double>(runs[0].end - runs[0].first), 16 * kSamplesPerUnit, 1.0);
}

TEST(ToneRenderer, TonesOutOfHearingAreSilence) {
  struct Case {
    int divisor;
    bool audible;
  };
  // 20223 Hz and up are silent; 19886 Hz still sounds.
  for (const Case c : {Case{kSilentDivisor, false}, Case{59, false}, Case{60, true}}) {
    SCOPED_TRACE(c.divisor);
    const auto samples = renderTone(c.divisor, 32, 4000);
    const bool sounds = std::any_of(samples.begin(), samples.end(), [](float s) { return s != 0; });
    EXPECT_EQ(sounds, c.audible);
  }
}

TEST(ToneRenderer, SamplesStayAtAComfortableLevel) {
  struct Case {
    int divisor;
    bool flatTops;  // slow enough to reach its full level between edges
  };
  for (const Case c : {Case{29829, true}, Case{1193, true}, Case{239, true}, Case{60, false}}) {
    SCOPED_TRACE(c.divisor);
    const auto samples = renderTone(c.divisor, 100, 10000);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GE(*low, -ToneRenderer::kPeak);
    EXPECT_LE(*high, ToneRenderer::kPeak);
    EXPECT_GT(*high, (c.flatTops ? 0.99f : 0.5f) * ToneRenderer::kPeak);
  }
}

// A naive square would fold its upper harmonics back below the Nyquist
// frequency as a whine: for 3005.5 Hz the 9th, 11th and 13th harmonics would
// come back at 20950, 14940 and 8929 Hz, 19 to 22 dB below the tone.
TEST(ToneRenderer, UpperHarmonicsDoNotFoldBack) {
  const int divisor = 397;
  const double hz = kBaseClockHz / divisor;
  const auto samples = renderTone(divisor, 600, kAudioRate);
  const double tone = test::amplitudeAt(samples, hz, kAudioRate);
  for (int harmonic : {9, 11, 13}) {
    const double alias = kAudioRate - harmonic * hz;
    const double db = 20 * std::log10(test::amplitudeAt(samples, alias, kAudioRate) / tone);
    SCOPED_TRACE(harmonic);
    EXPECT_LT(db, -28);
  }
}

// The game's frame, ten thousand times: two engine tones of 16 units, each
// followed by 32 units of inaudible tone, requested one after the other as
// the speaker does. Every tone must begin and end on the sample its absolute
// time rounds to, so nothing drifts however long the game runs.
TEST(ToneRenderer, BackToBackTonesNeverDrift) {
  constexpr int kFrames = 10000;
  ToneRenderer renderer;
  std::vector<float> buffer(960);
  std::vector<std::int64_t> starts, ends;
  float previous = 0;
  double start = 0;
  const auto request = [&](int divisor, int units) {
    renderer.play(start, divisor, units);
    start += units;
  };
  const auto renderUntil = [&](std::int64_t sample) {
    while (renderer.position() < sample) {
      const std::int64_t first = renderer.position();
      renderer.render(first, buffer);
      for (std::size_t i = 0; i < buffer.size(); ++i) {
        const auto at = first + static_cast<std::int64_t>(i);
        if (previous == 0 && buffer[i] != 0) starts.push_back(at);
        if (previous != 0 && buffer[i] == 0) ends.push_back(at);
        previous = buffer[i];
      }
    }
  };
  for (int frame = 0; frame < kFrames; ++frame) {
    request(toneDivisor(40 + 2 * (frame % 8)), 16);
    request(kSilentDivisor, 32);
    request(toneDivisor(46), 16);
    request(kSilentDivisor, 32);
    renderUntil(audioSampleAt(start) - 2000);
  }
  ASSERT_EQ(start, 960000.0);
  request(toneDivisor(114), 16);
  renderUntil(audioSampleAt(start) + 100);

  ASSERT_EQ(starts.size(), 2u * kFrames + 1);
  ASSERT_EQ(ends.size(), starts.size());
  for (int tone = 0; tone < 2 * kFrames; ++tone) {
    const double at = 48.0 * tone;
    ASSERT_EQ(starts[tone], audioSampleAt(at)) << "tone " << tone;
    ASSERT_EQ(ends[tone], audioSampleAt(at + 16)) << "tone " << tone;
  }
  EXPECT_EQ(starts.back(), audioSampleAt(960000));
  EXPECT_EQ(ends.back(), audioSampleAt(960016));
}

TEST(ToneRenderer, SilenceCutsFromItsSample) {
  struct Case {
    const char* what;
    double at;
    std::int64_t renderedBefore;  // samples already rendered when the cut comes
    std::size_t lastEnd;          // where the sound ends
    std::size_t runs;
  };
  const auto sampleAt = [](double units) { return static_cast<std::size_t>(audioSampleAt(units)); };
  for (const Case c : {
           Case{"within the first tone", 100.3, 0, sampleAt(100.3), 1},
           Case{"drops the queued tone", 195, 0, sampleAt(190), 1},
           Case{"within the queued tone", 205, 0, sampleAt(205), 2},
           Case{"already past", 100.3, audioSampleAt(150), sampleAt(150), 1},
           Case{"after the tones", 500, 0, sampleAt(216), 2},
       }) {
    SCOPED_TRACE(c.what);
    ToneRenderer renderer;
    renderer.play(0, toneDivisor(114), 190);
    renderer.play(200, toneDivisor(114), 16);
    std::vector<float> samples(static_cast<std::size_t>(audioSampleAt(300)));
    const auto split = static_cast<std::size_t>(c.renderedBefore);
    renderer.render(0, std::span(samples).first(split));
    renderer.silence(c.at);
    renderer.render(c.renderedBefore, std::span(samples).subspan(split));
    const auto runs = test::soundRuns(samples, 1);
    ASSERT_EQ(runs.size(), c.runs);
    EXPECT_EQ(runs.back().end, c.lastEnd);
    if (c.runs == 2) {
      EXPECT_EQ(runs.back().first, sampleAt(200));
    }
  }
}

TEST(ToneRenderer, PhaseCarriesOnAcrossToneChanges) {
  const int low = toneDivisor(40), high = toneDivisor(114);
  const auto whole = [&] {
    ToneRenderer renderer;
    renderer.play(0, low, 20);
    return renderAll(renderer, 5000);
  }();
  // The same tone asked for in two pieces, rendered in odd-sized buffers.
  ToneRenderer pieces;
  pieces.play(0, low, 7);
  pieces.play(7, low, 13);
  EXPECT_EQ(renderAll(pieces, 5000, 333), whole);

  // A change of pitch steps no further than the square's own edges do.
  ToneRenderer change;
  change.play(0, low, 30);
  change.play(30, high, 30);
  const auto samples = renderAll(change, static_cast<std::size_t>(audioSampleAt(60)));
  const auto boundary = static_cast<std::size_t>(audioSampleAt(30));
  float edge = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (i != boundary) edge = std::max(edge, std::abs(samples[i] - samples[i - 1]));
  }
  EXPECT_LE(std::abs(samples[boundary] - samples[boundary - 1]), edge);
}

// Passed over in steps while the sound is off (steps that fall inside
// tones), the schedule then renders exactly as after one skip, and only the
// tones not yet passed are kept. Split inside a tone, a skip rounds the
// waveform's phase otherwise in about one schedule in ten like these.
TEST(ToneRenderer, PassingOverInStepsRendersAsOneSkip) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    ToneRenderer once, steps;
    double start = 0;
    std::vector<double> ends;
    for (int i = 0; i < 100; ++i) {
      const int units = 1 + static_cast<int>(random() % 40);
      const int divisor = i % 5 == 4 ? kSilentDivisor : toneDivisor(40 + static_cast<int>(random() % 3000));
      once.play(start, divisor, units);
      steps.play(start, divisor, units);
      start += units;
      ends.push_back(start);
    }
    const std::int64_t resume = audioSampleAt(start * 0.9);
    for (std::int64_t at = 0; at < resume; at += 100 + static_cast<std::int64_t>(random() % 3000)) steps.passOver(at);
    steps.passOver(resume);
    EXPECT_EQ(steps.scheduledTones(),
              static_cast<std::size_t>(std::count_if(ends.begin(), ends.end(), [&](double end) { return audioSampleAt(end) > resume; })));
    std::vector<float> a(4000), b(4000);
    once.render(resume, a);
    steps.render(resume, b);
    ASSERT_EQ(a, b);
  }
}

}  // namespace
}  // namespace rr
