#pragma once
// The controlling terminal: raw mode and its undoing, its size, and the
// crashes that must put it back. The signals that end a run are sys/stop_signals.h.
#include <optional>
#include <string_view>

namespace rr::terminal {

struct Size {
  int columns = 0;
  int rows = 0;
};

// Standard input and output are both terminals.
bool interactive();
std::optional<Size> querySize();

// Saves the terminal's mode and switches to raw input without echo (Ctrl+C
// arrives as a byte, Ctrl+Z still suspends), the alternate screen, a hidden
// cursor. Answers false when the terminal refused.
bool enterRaw();
// Back to the saved mode, the main screen, a visible cursor and plain
// colours. Async-signal-safe; does nothing when not in raw mode.
void restore();

// The terminal is ours: the process is in its foreground (not sent to the
// background by the shell after Ctrl+Z).
bool inForeground();

// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) restores the terminal
// and dies of its signal as before; SIGPIPE is ignored. (The signals that end
// a run, and SIGWINCH, SIGTSTP, SIGCONT, come through sys/stop_signals.h.)
void installCrashHandlers();
// Ctrl+Z: restores the terminal and stops the process; returns once it is
// continued (the caller then enters raw mode again and redraws).
void suspend();

// Writes everything (retrying after interruptions); false when the terminal is gone.
bool writeAll(std::string_view bytes);
// Reads what is waiting on standard input: >0 bytes read, 0 at the end,
// -1 on error (the terminal is gone), -2 when nothing was there after all.
long readInput(char* buffer, unsigned long size);
// Sleeps until standard input or one of the pipes is readable or the timeout
// (ms, -1 = none) runs out. The flags tell which were readable.
struct Ready {
  bool input = false, wake = false, signal = false;
};
Ready waitReady(int wakeFd, int signalFd, int timeoutMs);

// One byte into a pipe, never blocking (a full pipe already has one waiting).
void poke(int fd, char byte);
// Reads what is waiting in a non-blocking pipe into `out` (up to `size`).
int drain(int fd, char* out, int size);

}  // namespace rr::terminal
