#include "media/audio_feed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/clock.h"

namespace rr {

AudioFeed::AudioFeed(Clock& clock) : clock_(clock) {}

void AudioFeed::play(double start, int divisor, int units) {
  std::lock_guard lock(mutex_);
  renderer_.play(start, divisor, units);
}

void AudioFeed::silence(double at) {
  std::lock_guard lock(mutex_);
  renderer_.silence(at);
}

double AudioFeed::lead() const {
  std::lock_guard lock(mutex_);
  return lead_;
}

void AudioFeed::fill(std::span<float> out) {
  const std::int64_t due = audioSampleAt(clock_.scheduleNow()) - kLatencySamples;
  std::lock_guard lock(mutex_);
  std::int64_t first = renderer_.position();
  std::size_t held = 0;
  const std::int64_t lead = first - due;
  if (!started_ || std::abs(lead) > kResyncSamples) {
    started_ = true;
    lead_ = 0;
    first = due;
  } else {
    // Averaged over about half a second of buffers.
    lead_ += (static_cast<double>(lead) - lead_) / 24;
    // Samples of silence ahead; "never" when nothing is scheduled to sound
    // (the device's position can be negative, so mind the subtraction).
    std::int64_t quiet;
    if (__builtin_sub_overflow(renderer_.quietUntil(), first, &quiet)) quiet = INT64_MAX;
    const auto off = static_cast<std::int64_t>(std::llround(lead_));
    if (off < -kToleranceSamples && quiet > 0) {
      const std::int64_t skip = std::min(-off, quiet);
      first += skip;
      lead_ += static_cast<double>(skip);
    } else if (off > kToleranceSamples && quiet > 0) {
      held = static_cast<std::size_t>(std::min<std::int64_t>(off, static_cast<std::int64_t>(out.size())));
      lead_ -= static_cast<double>(held);
    }
  }
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(held), 0.0f);
  renderer_.render(first, out.subspan(held));
  if (muted_) std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace rr
