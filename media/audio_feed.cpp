#include "media/audio_feed.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/clock.h"

namespace rr {

AudioFeed::AudioFeed(Clock& clock) : clock_(clock) {}

std::int64_t AudioFeed::followClock() {
  const double now = clock_.scheduleNow();
  // Paused, the game's clock stands while the wall clock and the device run
  // on: the game's later tones belong that much later on the device, as after
  // a stop, by the wall clock's measure of the pause.
  const double gap = clock_.wallNow() - now;
  const bool standing = clock_.pace() == 0;
  if (standing || standing_) heldUnits_ += gap - lastGap_;
  standing_ = standing;
  lastGap_ = gap;
  // The clock steps back when the game thread comes back from a stop (a busy
  // machine, a long frame): the game plays on from where it stood, the stop
  // taken out of its time. The device played on meanwhile, so the game's
  // later tones belong that much later on the device; move the schedule's
  // samples along at once, as the wall clock has them, instead of finding
  // them already past. A step back beyond the re-sync limit is a new start (a seek).
  if (now < lastNow_ - 1 && now > lastNow_ - static_cast<double>(kResyncSamples) / kSamplesPerUnit) {
    shift_ += audioSampleAt(lastNow_) - audioSampleAt(now);
  }
  lastNow_ = now;
  return audioSampleAt(now + heldUnits_) + shift_;
}

void AudioFeed::play(double start, int divisor, int units) {
  std::lock_guard lock(mutex_);
  followClock();
  const std::int64_t first = audioSampleAt(start + heldUnits_) + shift_;
  const std::int64_t end = audioSampleAt(start + heldUnits_ + units) + shift_;
  // A game thread that comes to a tone after the device has rendered its
  // start (busy drawing a new screen, or a busy machine) hears it whole, a
  // little late, rather than without its head; what follows it in the
  // schedule (the silence that times it) moves with it, up to the next tone
  // that comes in time.
  if (divisor > 0 && kBaseClockHz / divisor <= ToneRenderer::kHighestTone) {
    const std::int64_t late = renderer_.position() - first;
    delay_ = late > 0 && late <= kLateSamples ? late : 0;
  }
  renderer_.playSamples(first + delay_, end + delay_, divisor);
}

void AudioFeed::silence(double at) {
  std::lock_guard lock(mutex_);
  followClock();
  renderer_.silenceFrom(audioSampleAt(at + heldUnits_) + shift_ + delay_);
}

void AudioFeed::fill(std::span<float> out) {
  std::lock_guard lock(mutex_);
  const std::int64_t due = followClock() - kLatencySamples;
  const double pace = clock_.pace();
  if (muted_ && started_ && pace != 1 && pace != 0) {
    // Watched at another speed, the sound is off and the clock runs away from
    // the device: it keeps its place on the clock, so the sound comes back on
    // time at 1x and no tone rendered meanwhile is waiting.
    renderer_.render(due + std::llround(lead_), out);
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  // Muted or paused, the stream runs on exactly as if heard: putting the
  // device back on the clock at every buffer would move the sound by where
  // the server's bursts of requests stood when it came back (3-9 ms measured).
  std::int64_t first = renderer_.position();
  std::size_t held = 0;
  const std::int64_t lead = first - due;
  if (!started_ || std::abs(lead) > kResyncSamples) {
    started_ = true;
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
  if (muted_) std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace rr
