#pragma once
// The speaker's schedule rendered as samples, without any audio device: the
// audio callback and the offline tests use the same code. Times on the game's
// clock (tone units) become sample indices by rounding, so tone lengths are
// counted from the absolute schedule and back-to-back tones never drift.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>

#include "machine/clock.h"

namespace rr {

inline constexpr int kAudioRate = 48000;
inline constexpr double kSamplesPerUnit = kAudioRate * kUnitSeconds;

// The sample at which a time on the game's clock falls.
std::int64_t audioSampleAt(double units);

class ToneRenderer {
 public:
  // A comfortable level: the square's flat tops sit at a quarter of full scale.
  static constexpr float kPeak = 0.25f;
  // Anything higher is out of hearing; the game uses such tones as timed silence.
  static constexpr double kHighestTone = 20000;
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // The schedule, in tone units. A tone replaces whatever was scheduled from
  // its start on (the speaker has one voice).
  void play(double start, int divisor, int units);
  void silence(double at);
  // The same in samples: a tone over [first, end).
  void playSamples(std::int64_t first, std::int64_t end, int divisor);
  void silenceFrom(std::int64_t at);

  // Writes the samples from `first` on. Ranges follow one another; a range
  // that starts later than the last one ended skips the gap (the schedule
  // runs on through it, keeping the waveform's phase); one that starts
  // earlier goes back to there (the device lost its place), without bringing
  // back tones already finished.
  void render(std::int64_t first, std::span<float> out);
  // Moves on towards `sample` without rendering (the sound is off), letting
  // go of the tones finished by then. It stops short at the start of a tone
  // that sounds across `sample`: a skip split inside a tone would round the
  // waveform's phase otherwise than one skip across it, and a later render
  // must give exactly the samples it would have given without this.
  void passOver(std::int64_t sample);
  // The next sample to be rendered.
  std::int64_t position() const { return position_; }
  // Where the next audible sound begins at or after position(): position()
  // while a tone sounds, kNever when nothing audible is scheduled.
  std::int64_t quietUntil() const;
  // Tones kept: those not yet rendered past (the tests hold the schedule's
  // memory to that).
  std::size_t scheduledTones() const { return tones_.size(); }

 private:
  struct Tone {
    std::int64_t first;
    std::int64_t end;
    double step;  // cycles per sample; 0 for an inaudible tone
  };
  void dropFinished();
  void skipTo(std::int64_t sample);
  void square(std::span<float> out, double step);

  std::deque<Tone> tones_;
  std::int64_t position_ = 0;
  // In cycles, [0, 1): high in the first half. A fresh tone starts in the
  // middle of its high half; later ones carry on from where the last one
  // left off, so a change of pitch never jumps.
  double phase_ = 0.25;
};

}  // namespace rr
