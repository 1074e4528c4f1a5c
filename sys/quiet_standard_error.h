#pragma once
// Standard error sent to /dev/null for a while: the system libraries the
// window and the sound load (Wayland's client library, ALSA, PulseAudio) write
// their own diagnostics there while the game asks them what they can do, and
// the player should read the game's one plain line instead. Only for moments
// when no other thread of the game writes to standard error.
#include <fcntl.h>
#include <unistd.h>

namespace rr::posix {

class QuietStandardError {
 public:
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() { restore(); }
  // Standard error back where it was (before the destructor, to speak).
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace rr::posix
