#include "present/audio_output.h"

#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <ostream>
#include <span>
#include <string>

#include "media/audio_feed.h"
#include "sys/quiet_standard_error.h"

namespace rr {

struct AudioOutput::Impl {
  explicit Impl(Clock& clock) : feed(clock) {}
  AudioFeed feed;
  SDL_AudioDeviceID device = 0;
  std::atomic<bool> lost{false};
};

namespace {


void fillBuffer(void* user, Uint8* stream, int bytes) {
  auto& feed = *static_cast<AudioFeed*>(user);
  feed.fill({reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(Clock& clock, bool muted, std::ostream& errors) {
  // ALSA writes its own lines when the machine has no sound card; the game says it once, plainly.
  posix::QuietStandardError quiet;
  // A player who asked for no sound is not told that there is none.
  auto noDevice = [&] {
    if (!muted) errors << "ramp-rider: no audio device (" << SDL_GetError() << "); playing without sound\n";
  };
  auto impl = std::make_unique<Impl>(clock);
  impl->feed.setMuted(muted);
  // SDL asks a PulseAudio server (or PipeWire's) for a queue of one device
  // buffer, too short for a busy machine; libpulse takes a longer one from
  // the environment, unless the player set their own. (Windows has no PulseAudio.)
#if !defined(_WIN32)
  ::setenv("PULSE_LATENCY_MSEC", std::to_string(kServerQueueMs).c_str(), 0);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.restore();
    noDevice();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = AudioOutput::kBufferSamples;
  want.callback = fillBuffer;
  want.userdata = &impl->feed;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  impl->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  quiet.restore();
  if (impl->device == 0) {
    noDevice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(impl->device, 0);
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(impl)));
}

AudioOutput::AudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioOutput::~AudioOutput() {
  if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::setMuted(bool muted) { impl_->feed.setMuted(muted); }
bool AudioOutput::muted() const { return impl_->feed.muted(); }

void AudioOutput::play(double start, int divisor, int units) {
  if (!impl_->lost) impl_->feed.play(start, divisor, units);
}

void AudioOutput::silence(double at) {
  if (!impl_->lost) impl_->feed.silence(at);
}

std::uint32_t AudioOutput::deviceId() const { return impl_->device; }

void AudioOutput::deviceLost(std::ostream& errors) {
  if (impl_->lost.exchange(true)) return;
  SDL_CloseAudioDevice(impl_->device);
  impl_->device = 0;
  errors << "ramp-rider: audio device lost; playing on without sound\n";
}

void AudioOutput::deviceRemoved(std::uint32_t which, std::ostream& errors) {
  if (!impl_->lost && which == impl_->device) deviceLost(errors);
}

void AudioOutput::checkDevice(std::ostream& errors) {
  if (!impl_->lost && SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_STOPPED) deviceLost(errors);
}

}  // namespace rr
