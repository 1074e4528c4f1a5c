#include "present/audio_feed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/clock.h"

namespace rr {

AudioFeed::AudioFeed(TimeMap& time) : time_(time) {}

// Whole samples of hold: a tone's length is counted from the schedule alone.
std::int64_t AudioFeed::deviceSample(double units) {
  return audioSampleAt(units) + std::llround(time_.heldUnits() * kSamplesPerUnit);
}

std::int64_t AudioFeed::due() { return deviceSample(time_.gameNow()) - kLatencySamples; }

void AudioFeed::play(double start, int divisor, int units) {
  std::lock_guard lock(mutex_);
  const std::int64_t first = deviceSample(start);
  const std::int64_t end = first + audioSampleAt(start + units) - audioSampleAt(start);
  // No stream: the tones finished by now go, so that a long silence keeps none.
  if (!started_) renderer_.passOver(due());
  // A game thread that comes to a tone after the device has rendered its
  // start (busy drawing a new screen, or a busy machine) hears it whole, a
  // little late, rather than without its head; what follows it in the
  // schedule (the silence that times it) moves with it, up to the next tone
  // that comes in time.
  if (divisor > 0 && kBaseClockHz / divisor <= ToneRenderer::kHighestTone) {
    const std::int64_t late = renderer_.position() - first;
    delay_ = started_ && late > 0 && late <= kLateSamples ? late : 0;
  }
  renderer_.playSamples(first + delay_, end + delay_, divisor);
}

void AudioFeed::silence(double at) {
  std::lock_guard lock(mutex_);
  renderer_.silenceFrom(deviceSample(at) + delay_);
}

void AudioFeed::stop() {
  std::lock_guard lock(mutex_);
  started_ = false;
  warming_ = false;
  delay_ = 0;
}

void AudioFeed::fill(std::span<float> out) {
  std::lock_guard lock(mutex_);
  const std::int64_t due = this->due();
  std::int64_t first = renderer_.position();
  std::size_t held = 0;
  const std::int64_t lead = first - due;
  if (!started_ || warming_) {
    // A stream that starts asks for the sound server's whole queue at once,
    // faster than the device plays: that much silence goes first, and the
    // sound starts from the mapping once the requests come at the device's
    // pace, a steady latency behind it as if the stream had run all along.
    const bool bursting = !started_ || due - lastDue_ < static_cast<std::int64_t>(out.size() / 2);
    started_ = true;
    lastDue_ = due;
    if (bursting) {
      warming_ = true;
      std::fill(out.begin(), out.end(), 0.0f);
      return;
    }
    warming_ = false;
    lead_ = 0;
    first = due;
  } else if (std::abs(lead) > kResyncSamples) {
    lead_ = 0;
    first = due;
  } else {
    // Averaged over half a second, whatever the buffers' size: a sound
    // server asks for a few buffers at once, then none for a while, and over
    // less the estimate wanders by more than the tolerance, holding the sound
    // back or pushing it on a little at each wander, later and later.
    lead_ += (static_cast<double>(lead) - lead_) * static_cast<double>(out.size()) / kLeadAverageSamples;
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
}

}  // namespace rr
