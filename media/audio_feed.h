#pragma once
// Hands the speaker's schedule from the game's thread to the audio device's
// and keeps the device in step with the game's clock. The device consumes
// samples at its own rate, which drifts from the clock (and the disk or a
// stalled server can be far off): the feed measures how far the rendering runs
// ahead of or behind the clock and takes the difference up in silence, where
// shifting the schedule cannot be heard and no tone changes length.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "media/audio_renderer.h"

namespace rr {

class Clock;

class AudioFeed {
 public:
  // How far behind the clock the device renders, so that a tone the game
  // starts now is never already past: a device buffer (5 ms) and 16 ms for
  // a game thread that comes late to its tone on a busy machine (at worst
  // 5 ms measured on an idle one, 16 ms once after drawing a new screen).
  static constexpr std::int64_t kLatencySamples = 1024;  // 21 ms
  // A tone asked for up to this late still sounds whole (20 ms).
  static constexpr std::int64_t kLateSamples = 960;
  // The lead is averaged over this many samples (half a second).
  static constexpr double kLeadAverageSamples = 24000;
  // Differences smaller than this are callback jitter, left alone.
  static constexpr std::int64_t kToleranceSamples = 96;  // 2 ms
  // Beyond this the device has stalled: jump to the clock at once.
  static constexpr std::int64_t kResyncSamples = 12000;  // 250 ms

  explicit AudioFeed(Clock& clock);

  // From the game's thread.
  void play(double start, int divisor, int units);
  void silence(double at);
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // From the device's thread: the next buffer.
  void fill(std::span<float> out);

 private:
  // The clock's time now as the device's sample, following its steps back.
  std::int64_t followClock();

  Clock& clock_;
  mutable std::mutex mutex_;
  ToneRenderer renderer_;
  std::atomic<bool> muted_{false};
  bool started_ = false;
  std::int64_t delay_ = 0;  // how much later than asked the last tone sounds
  double lead_ = 0;
  double lastNow_ = 0;       // the clock's time when last read
  std::int64_t shift_ = 0;   // how far its steps back moved the schedule, in samples
  double heldUnits_ = 0;     // how long the clock stood paused, moving the schedule so
  double lastGap_ = 0;       // the wall clock's lead on the clock when last read
  bool standing_ = false;    // paused when last read
};

}  // namespace rr
