#include "present/audio_output.h"

#include <SDL.h>
#include <stdlib.h>

#include <atomic>
#include <ostream>
#include <span>
#include <string>

#include "sys/quiet_standard_error.h"

namespace rr {

struct AudioOutput::Impl {
  explicit Impl(TimeMap& time) : feed(time) {}
  AudioFeed feed;
  bool audioInit = false;  // SDL's audio part is up
  SDL_AudioDeviceID device = 0;
  bool muted = true;
  std::atomic<bool> lost{false};
  // Opens the stream; answers "" or SDL's reason.
  std::string start();
  void stop();
};

namespace {

void fillBuffer(void* user, Uint8* stream, int bytes) {
  auto& feed = *static_cast<AudioFeed*>(user);
  feed.fill({reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)});
}

}  // namespace

std::string AudioOutput::Impl::start() {
  // ALSA writes its own lines when the machine has no sound card; the game says it once, plainly.
  posix::QuietStandardError quiet;
  // SDL asks a PulseAudio server (or PipeWire's) for a queue of one device
  // buffer, too short for a busy machine; libpulse takes a longer one from
  // the environment, unless the player set their own. (Windows has no PulseAudio.)
#if !defined(_WIN32)
  ::setenv("PULSE_LATENCY_MSEC", std::to_string(kServerQueueMs).c_str(), 0);
#endif
  if (!audioInit && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  audioInit = true;
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = AudioOutput::kBufferSamples;
  want.callback = fillBuffer;
  want.userdata = &feed;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return SDL_GetError();
  SDL_PauseAudioDevice(device, 0);
  return "";
}

void AudioOutput::Impl::stop() {
  if (device != 0) SDL_CloseAudioDevice(device);  // its thread has ended when this returns
  device = 0;
  feed.stop();
}

std::unique_ptr<AudioOutput> AudioOutput::open(TimeMap& time, bool muted, std::ostream& errors) {
  auto impl = std::make_unique<Impl>(time);
  impl->muted = muted;
  if (muted) {
    // No stream, but the driver is looked for: a player who asked for no
    // sound is not told that there is none, and the controls know it.
    posix::QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    impl->audioInit = true;
  } else if (const std::string error = impl->start(); !error.empty()) {
    errors << "ramp-rider: no audio device (" << error << "); playing without sound\n";
    impl->stop();
    if (impl->audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(impl)));
}

AudioOutput::AudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioOutput::~AudioOutput() {
  impl_->stop();
  if (impl_->audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::setMuted(bool muted, std::ostream& errors) {
  if (muted == impl_->muted) return;
  impl_->muted = muted;
  if (impl_->lost) return;
  if (muted) {
    impl_->stop();
    return;
  }
  if (const std::string error = impl_->start(); !error.empty()) {
    impl_->stop();
    impl_->lost = true;
    errors << "ramp-rider: no audio device (" << error << "); playing without sound\n";
  }
}

bool AudioOutput::muted() const { return impl_->muted; }
bool AudioOutput::streaming() const { return impl_->device != 0; }

void AudioOutput::play(double start, int divisor, int units) {
  if (!impl_->lost) impl_->feed.play(start, divisor, units);
}

void AudioOutput::silence(double at) {
  if (!impl_->lost) impl_->feed.silence(at);
}

std::uint32_t AudioOutput::deviceId() const { return impl_->device; }

void AudioOutput::deviceLost(std::ostream& errors) {
  if (impl_->lost.exchange(true)) return;
  impl_->stop();
  errors << "ramp-rider: audio device lost; playing on without sound\n";
}

void AudioOutput::deviceRemoved(std::uint32_t which, std::ostream& errors) {
  if (!impl_->lost && impl_->device != 0 && which == impl_->device) deviceLost(errors);
}

void AudioOutput::checkDevice(std::ostream& errors) {
  if (!impl_->lost && impl_->device != 0 && SDL_GetAudioDeviceStatus(impl_->device) == SDL_AUDIO_STOPPED)
    deviceLost(errors);
}

}  // namespace rr
