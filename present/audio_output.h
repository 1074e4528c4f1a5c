#pragma once
// The speaker's sound through SDL2 audio: a square wave at 1193180 / D Hz,
// sample-exact to the speaker's schedule.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "machine/speaker.h"
#include "present/audio_feed.h"

namespace rr {

class AudioOutput : public ToneSink {
 public:
  // The device's buffer: about 5 ms, so that the feed can render close
  // behind the clock (AudioFeed::kLatencySamples) and a tone reaches the
  // sound server soon after the game asks for it. The server's queue, not
  // this buffer, rides out a busy machine. A power of two: SDL gives drivers
  // that want one (its dummy and disk writers) the same size, with no
  // conversion between and no second call in a row.
  static constexpr std::uint16_t kBufferSamples = 256;
  // The sound server's own queue for the game's stream (PulseAudio's target
  // length; PipeWire's PulseAudio layer takes it too). SDL asks for one
  // device buffer, which a sound thread that a busy machine runs late empties
  // (underruns that cut tones short); 50 ms runs dry only a few times a
  // minute, busy or not, and keeps a tone within 60 ms of its request
  // (bench/audio_latency).
  static constexpr int kServerQueueMs = 50;
  // The sound of a run timed by `time`, on the default audio device (48 kHz,
  // kBufferSamples of buffer), whose stream runs only while the sound is on:
  // muted, nothing is open. Without a device it answers nullptr after saying
  // so once on `errors` (not when `muted`: the device is opened when the
  // sound is first turned on, and a missing one is said then); the game
  // then plays silently with the same timing.
  static std::unique_ptr<AudioOutput> open(TimeMap& time, bool muted, std::ostream& errors);
  ~AudioOutput() override;

  // Closes the stream, or opens one that starts where the game's time then
  // stands; a device that cannot be opened is said on `errors`, once. From
  // the thread that opened the output.
  void setMuted(bool muted, std::ostream& errors);
  bool muted() const;
  // A stream runs.
  bool streaming() const;

  void play(double start, int divisor, int units) override;
  void silence(double at) override;

  // The device going away during play (unplugged, the sound server quit)
  // closes it and says so once on `errors`; from then on the game plays on
  // silently with the same timing. Call these from the thread that opened it.
  // For a host's event loop: SDL_AUDIODEVICEREMOVED names the device (`which`).
  void deviceRemoved(std::uint32_t which, std::ostream& errors);
  // For a host without SDL events (the terminal): notices a stopped device.
  void checkDevice(std::ostream& errors);
  std::uint32_t deviceId() const;

 private:
  void deviceLost(std::ostream& errors);

  struct Impl;
  explicit AudioOutput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// At least 16 ms to spare for a game thread late to its tone.
static_assert(AudioFeed::kLatencySamples - AudioOutput::kBufferSamples >= kAudioRate / 64);

}  // namespace rr
