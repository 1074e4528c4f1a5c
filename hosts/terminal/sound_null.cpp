/*
 * Plays nothing: the constructor's notice when not muted is the only output, and sink() gives
 * nullptr.
 */
#include <ostream>

#include "hosts/terminal/sound.h"

namespace rr {

// Defined, though empty, because unique_ptr's deleter needs a complete type.
struct TerminalSound::Device {};

TerminalSound::TerminalSound(TimeMap&, bool muted, std::ostream& errors) {
  if (!muted) errors << "ramp-rider: this build has no sound (SDL2 was missing); playing silently\n";
}

TerminalSound::~TerminalSound() = default;
ToneSink* TerminalSound::sink() { return nullptr; }
void TerminalSound::checkDevice(std::ostream&) {}
void TerminalSound::pause(bool, std::ostream&) {}

}  // namespace rr
