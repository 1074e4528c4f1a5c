#pragma once
// Standard error sent to /dev/null for a while: the system libraries the
// window and the sound load (Wayland's client library, ALSA, PulseAudio) write
// their own diagnostics there while the game asks them what they can do, and
// the player should read the game's one plain line instead. Only for moments
// when no other thread of the game writes to standard error.
namespace rr::posix {

class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  // Standard error back where it was (before the destructor, to speak).
  void restore();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace rr::posix
