#pragma once
// The page's sound: the speaker's schedule rendered by the same square-wave
// renderer as the window's, a little behind the game's clock, and handed to
// the page's AudioWorklet in pieces as the game waits. Rendering runs on from
// sample to sample, so what the worklet gets is exactly the renderer's output
// for the schedule from the first sample it was sent.
#include <cstdint>
#include <functional>
#include <span>

#include "media/audio_renderer.h"
#include "machine/speaker.h"

namespace rr {

class WebAudio : public ToneSink {
 public:
  // How far behind the game's clock the rendering stays, so that a tone the
  // game starts now is never already past.
  static constexpr std::int64_t kLagSamples = 2400;  // 50 ms
  // While anything sounds, the longest gap between two pieces. Riding, the
  // game waits about 32 units at a time, so a limit above that feeds
  // the sound at the game's own wakes and adds none (the worklet queues 100 ms).
  static constexpr double kFeedUnits = 40;  // about 70 ms

  // `post` hands a piece (its first sample's index and the samples) to the
  // page; `running` tells whether the page's audio has been unlocked.
  WebAudio(std::function<void(std::int64_t first, std::span<const float>)> post, std::function<bool()> running);

  void play(double start, int divisor, int units) override { renderer_.play(start, divisor, units); }
  void silence(double at) override { renderer_.silence(at); }

  // Renders and posts everything due by `gameNow`, where the game's time
  // stands as the real clock maps it (run/time_map.h; the page's stream is
  // suspended while paused or stalled, and its worklet takes up the jump);
  // answers the longest the game may sleep before the next piece is due.
  double feed(double gameNow);
  const ToneRenderer& renderer() const { return renderer_; }

 private:
  std::function<void(std::int64_t, std::span<const float>)> post_;
  std::function<bool()> running_;
  ToneRenderer renderer_;
  bool started_ = false;
  float buffer_[4096];
};

}  // namespace rr
