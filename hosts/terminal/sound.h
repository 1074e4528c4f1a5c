#pragma once
// The terminal's sound: through SDL's audio device when the build has SDL
// (terminal_sound_sdl.cpp), else none (terminal_sound_null.cpp); the build
// chooses the unit.
#include <iosfwd>
#include <memory>

#include "machine/speaker.h"

namespace rr {

class TimeMap;

class TerminalSound {
 public:
  // Opens the device (unless muted it says on `errors` when there is none).
  TerminalSound(TimeMap& time, bool muted, std::ostream& errors);
  ~TerminalSound();
  // Where the speaker's schedule goes (nullptr: nowhere).
  ToneSink* sink();
  // Notices an audio device that went away (the game plays on silently).
  void checkDevice(std::ostream& errors);
  // Silent (no stream) while the sound is off or the program is stopped
  // (Ctrl+Z); a device that cannot open then is said on `errors`.
  void pause(bool paused, std::ostream& errors);

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace rr
