#pragma once
// Hands the speaker's schedule from the game's thread to the audio device's
// and keeps the device in step with the game's time as the real clock maps it
// (run/time_map.h): a tone sounds at its place on the device's time. The
// device consumes samples at its own rate, which drifts from the clock (and
// the disk or a stalled server can be far off): the feed measures how far the
// rendering runs ahead of or behind that place and takes the difference up in
// silence, where shifting the schedule cannot be heard and no tone changes
// length. A stream that starts (at the run's start, or unmuted) starts where
// the mapping stands, exactly as if it had run all along.
#include <cstdint>
#include <mutex>
#include <span>

#include "media/audio_renderer.h"
#include "run/time_map.h"

namespace rr {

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

  explicit AudioFeed(TimeMap& time);

  // From the game's thread.
  void play(double start, int divisor, int units);
  void silence(double at);

  // From the device's thread: the next buffer.
  void fill(std::span<float> out);
  // The device's stream has stopped (muted): the schedule is passed over
  // until a stream fills again, from where the mapping then stands.
  void stop();

 private:
  // Game time `units` as the device's sample.
  std::int64_t deviceSample(double units);
  // The device's sample now, less the latency.
  std::int64_t due();

  TimeMap& time_;
  mutable std::mutex mutex_;
  ToneRenderer renderer_;
  bool started_ = false;     // a stream is filling
  bool warming_ = false;     // it has started and still asks faster than it plays
  std::int64_t lastDue_ = 0;  // due() at the last fill
  std::int64_t delay_ = 0;  // how much later than asked the last tone sounds
  double lead_ = 0;
};

}  // namespace rr
