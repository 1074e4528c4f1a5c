/*
 * Passes the calls on to one AudioOutput opened in the constructor; when that is null, sink()
 * gives nullptr and the other calls do nothing.
 */
#include "present/audio_output.h"
#include "hosts/terminal/sound.h"

namespace rr {

struct TerminalSound::Device {
  std::unique_ptr<AudioOutput> output;
};

TerminalSound::TerminalSound(TimeMap& time, bool muted, std::ostream& errors)
    : device_(std::make_unique<Device>()) {
  device_->output = AudioOutput::open(time, muted, errors);
}

TerminalSound::~TerminalSound() = default;

// Still owned by device_, so the pointer must not outlive this object.
ToneSink* TerminalSound::sink() { return device_->output.get(); }

void TerminalSound::checkDevice(std::ostream& errors) {
  if (device_->output) device_->output->checkDevice(errors);
}

void TerminalSound::pause(bool paused, std::ostream& errors) {
  if (device_->output) device_->output->setMuted(paused, errors);
}

}  // namespace rr
