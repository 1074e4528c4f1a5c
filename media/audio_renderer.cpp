/*
 * Turns a queue of tones into square-wave samples. Scheduling cuts or drops whatever lies from the
 * new start on, so tones_ stays ordered and free of overlap. Rendering consumes the queue from the
 * front as position_ advances, and phase_ carries over from tone to tone, standing still through
 * silence.
 */
#include "media/audio_renderer.h"

#include <algorithm>
#include <cmath>

namespace rr {

std::int64_t audioSampleAt(double units) { return std::llround(units * kSamplesPerUnit); }

namespace {

// The polynomial correction that turns a hard step at phase 0 into one
// spread over two samples: most of the aliasing of a naive square goes away.
double blepResidual(double phase, double step) {
  // Just after the step the residual is -1 and just before it +1, so a jump from -1 to 1 passes
  // through 0 from both sides. It fades to 0 one sample away.
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    const double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

void ToneRenderer::play(double start, int divisor, int units) {
  playSamples(audioSampleAt(start), audioSampleAt(start + units), divisor);
}

void ToneRenderer::silence(double at) { silenceFrom(audioSampleAt(at)); }

void ToneRenderer::playSamples(std::int64_t first, std::int64_t end, int divisor) {
  silenceFrom(first);
  if (end <= first || divisor <= 0) return;
  const double frequency = kBaseClockHz / divisor;
  // An inaudible tone stays queued with step 0, so it still ends the tone before it and takes up
  // its time as silence.
  const double step = frequency > kHighestTone ? 0 : frequency / kAudioRate;
  tones_.push_back({first, end, step});
}

void ToneRenderer::silenceFrom(std::int64_t at) {
  // Samples already rendered can't be taken back, so the cut is never earlier than position_. With
  // position_ at 200, a tone over [100, 500) cut at 150 ends at 200.
  at = std::max(at, position_);
  while (!tones_.empty() && tones_.back().first >= at) tones_.pop_back();
  if (!tones_.empty()) tones_.back().end = std::min(tones_.back().end, at);
}

void ToneRenderer::passOver(std::int64_t sample) {
  // Tones follow one another (one voice): the first that ends after `sample` is the only one that can span it.
  const auto spanning = std::find_if(tones_.begin(), tones_.end(), [&](const Tone& tone) { return tone.end > sample; });
  if (spanning != tones_.end() && spanning->step > 0) sample = std::min(sample, spanning->first);
  skipTo(sample);
  dropFinished();
}

void ToneRenderer::dropFinished() {
  while (!tones_.empty() && tones_.front().end <= position_) tones_.pop_front();
}

std::int64_t ToneRenderer::quietUntil() const {
  for (const Tone& tone : tones_) {
    if (tone.step > 0 && tone.end > position_) return std::max(tone.first, position_);
  }
  return kNever;
}

void ToneRenderer::skipTo(std::int64_t sample) {
  while (position_ < sample) {
    dropFinished();
    if (tones_.empty()) {
      position_ = sample;
      break;
    }
    const Tone& tone = tones_.front();
    if (tone.first > position_) {
      position_ = std::min(sample, tone.first);
      continue;
    }
    const std::int64_t end = std::min(sample, tone.end);
    phase_ = std::fmod(phase_ + tone.step * static_cast<double>(end - position_), 1.0);
    position_ = end;
  }
}

void ToneRenderer::square(std::span<float> out, double step) {
  double phase = phase_;
  for (float& sample : out) {
    double value = phase < 0.5 ? 1.0 : -1.0;
    value += blepResidual(phase, step);
    // The falling edge lies at phase 0.5; shifting by half a cycle brings it to 0, where the same
    // correction applies with the opposite sign.
    const double falling = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    value -= blepResidual(falling, step);
    sample = static_cast<float>(value) * kPeak;
    phase += step;
    if (phase >= 1) phase -= 1;
  }
  phase_ = phase;
}

void ToneRenderer::render(std::int64_t first, std::span<float> out) {
  // Going back rewinds only the position; phase_ keeps its value.
  if (first < position_) position_ = first;
  skipTo(first);
  std::size_t done = 0;
  while (done < out.size()) {
    // With tones ending at or before position_ gone, count below is at least 1, so each round
    // moves on.
    dropFinished();
    const auto left = static_cast<std::int64_t>(out.size() - done);
    std::int64_t count = left;
    double step = 0;
    if (!tones_.empty()) {
      const Tone& tone = tones_.front();
      if (tone.first > position_) {
        count = std::min(left, tone.first - position_);
      } else {
        count = std::min(left, tone.end - position_);
        step = tone.step;
      }
    }
    const auto part = out.subspan(done, static_cast<std::size_t>(count));
    if (step > 0) {
      square(part, step);
    } else {
      std::fill(part.begin(), part.end(), 0.0f);
    }
    done += part.size();
    position_ += count;
  }
}

}  // namespace rr
