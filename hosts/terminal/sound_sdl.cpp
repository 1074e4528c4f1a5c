/*
 * Owns the terminal's audio output and silences it during a pause; with no output open, pausing
 * and device checks do nothing.
 */
#include "present/audio_output.h"
#include "hosts/terminal/sound.h"

namespace rr {

struct TerminalSound::Device {
  std::unique_ptr<AudioOutput> output;
  bool mutedBefore = false;
};

TerminalSound::TerminalSound(Clock& clock, bool muted, std::ostream& errors)
    : device_(std::make_unique<Device>()) {
  device_->output = AudioOutput::open(clock, muted, errors);
}

TerminalSound::~TerminalSound() = default;

// Null when there is no output.
ToneSink* TerminalSound::sink() { return device_->output.get(); }

void TerminalSound::checkDevice(std::ostream& errors) {
  if (device_->output) device_->output->checkDevice(errors);
}

void TerminalSound::pause(bool paused) {
  AudioOutput* output = device_->output.get();
  if (!output) return;
  if (paused) {
    // Saved so that resuming keeps a muted player muted; a second pause before resuming would save
    // the pause's own mute instead.
    device_->mutedBefore = output->muted();
    output->setMuted(true);
  } else {
    output->setMuted(device_->mutedBefore);
  }
}

}  // namespace rr
