#pragma once
// Measurements on rendered samples, shared by the audio tests.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace rr::test {

// The mean frequency over the rising zero crossings (interpolated between samples).
inline double measuredHz(std::span<const float> samples, int rate) {
  double first = -1, last = -1;
  int cycles = -1;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      last = at;
      ++cycles;
    }
  }
  return cycles > 0 ? cycles * rate / (last - first) : 0;
}

// The amplitude of one frequency in the samples (Hann window, Goertzel).
inline double amplitudeAt(std::span<const float> samples, double hz, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  double re = 0, im = 0, weight = 0;
  const auto n = static_cast<double>(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    re += hann * samples[i] * std::cos(w * static_cast<double>(i));
    im += hann * samples[i] * std::sin(w * static_cast<double>(i));
    weight += hann;
  }
  return 2 * std::hypot(re, im) / weight;
}

// Runs of sound: [first, end) sample ranges that are not silent, where a
// silence is at least `gap` zero samples.
struct Run {
  std::size_t first;
  std::size_t end;
};
inline std::vector<Run> soundRuns(std::span<const float> samples, std::size_t gap = 8) {
  std::vector<Run> runs;
  std::size_t zeros = gap;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) {
      ++zeros;
      continue;
    }
    if (zeros >= gap) {
      runs.push_back({i, i + 1});
    } else {
      runs.back().end = i + 1;
    }
    zeros = 0;
  }
  return runs;
}

}  // namespace rr::test
