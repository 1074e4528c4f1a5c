#pragma once
// The one-voice tone speaker. A tone request waits for the running tone to end,
// then starts its own and returns: this rule is the game's only clock. The
// schedule is kept in absolute deadlines, so back-to-back tones add up exactly.
#include <mutex>

namespace rr {

class Clock;
class Keyboard;
class Trace;

// Where the sound goes: an audio back-end is told what to sound from when.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  // A square wave of 1193180 / divisor Hz from `start` for `units` tone units.
  virtual void play(double start, int divisor, int units) = 0;
  // Silence from `at` on, cutting short anything scheduled after it.
  virtual void silence(double at) = 0;
};

// Length in tone units of a request of so many clock ticks (halves up, capped).
int toneUnits(float ticks);
// The divisor of the 1193180 Hz base clock for a frequency.
inline int toneDivisor(int frequency) { return 1193180 / frequency; }

class Speaker {
 public:
  Speaker(Clock& clock, Keyboard& keyboard);

  void tone(int frequency, float ticks);
  // Stops the running tone at once. Thread-safe (the break key calls it).
  void silenceAll();

  // When the running tone ends (or ended), in tone units.
  double toneEnd() const;
  // When the last tone started (-1 before the first).
  double lastStart() const;

  void setTrace(Trace* trace) { trace_ = trace; }
  void setSink(ToneSink* sink) { sink_ = sink; }

 private:
  Clock& clock_;
  Keyboard& keyboard_;
  Trace* trace_ = nullptr;
  ToneSink* sink_ = nullptr;
  mutable std::mutex mutex_;
  double toneEnd_ = 0;
  double lastStart_ = -1;
};

}  // namespace rr
