#include "hosts/terminal/device.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sys/write_all.h"

namespace rr::terminal {
namespace {

// Automatic wrapping is off too, so that a glyph in the last column does not push the cursor to
// the next line. The leaving sequence turns it on again.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Shared with the signal handlers, so plain data only.
struct termios savedMode;
volatile sig_atomic_t rawActive = 0;
volatile sig_atomic_t savedValid = 0;
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Uses nothing but write, so that a signal handler may call it. It gives up on an error, as
// restore has no one to report it to.
void rawWrite(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The signal is raised again under its default action, so the parent sees the process die of the
// real cause.
void crashed(int signal) {
  restore();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void restoreAtExit() { restore(); }

}  // namespace

bool interactive() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

std::optional<Size> querySize() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return Size{size.ws_col, size.ws_row};
}

bool enterRaw() {
  // Only the first call saves. Entering again after suspend reuses that mode and does not register
  // the exit handler twice.
  if (!savedValid) {
    if (::tcgetattr(STDIN_FILENO, &savedMode) != 0) return false;
    savedValid = 1;
    std::atexit(restoreAtExit);
  }
  struct termios raw = savedMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Signals stay on for Ctrl+Z; Ctrl+C and Ctrl+\ come in as bytes instead.
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // A blocking read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  // Set before the screen is switched, so a crash in the middle of the write is still undone.
  rawActive = 1;
  rawWrite(kEnterScreen, sizeof kEnterScreen - 1);
  return true;
}

void restore() {
  if (!rawActive) return;
  rawActive = 0;
  rawWrite(kLeaveScreen, sizeof kLeaveScreen - 1);
  // After Ctrl+Z the shell may already own the terminal; a background
  // process setting the mode would be stopped by SIGTTOU unless it ignores it.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &previous);
  // Keys typed for the game and not read yet are dropped, not left to the shell.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedMode);
  ::sigaction(SIGTTOU, &previous, nullptr);
}

bool inForeground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

void installCrashHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = crashed;
  // The handler is dropped on entry and its signal stays unblocked, so a second fault inside it
  // kills the process instead of looping.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal : kCrashes) ::sigaction(signal, &action, nullptr);
  // A terminal that went away shows up as an error on write, not a signal.
  ::signal(SIGPIPE, SIG_IGN);
}

void suspend() {
  restore();
  struct sigaction previous {}, stop {};
  // With a handler installed the kill below would run it rather than stop the process, so the
  // default action is in force just for the stop.
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &previous);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::kill(::getpid(), SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &previous, nullptr);
}

bool writeAll(std::string_view bytes) { return rr::writeAll(STDOUT_FILENO, bytes.data(), bytes.size()) == 0; }

long readInput(char* buffer, unsigned long size) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -2;
    return n;
  }
}

Ready waitReady(int wakeFd, int signalFd, int timeoutMs) {
  struct pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd, POLLIN, 0}, {signalFd, POLLIN, 0}};
  Ready ready;
  const int n = ::poll(fds, 3, timeoutMs);
  // A timeout and an interrupted poll look the same to the caller: no flag is set.
  if (n <= 0) return ready;
  // A hangup or an error counts as input, so that the caller reads and learns of it from
  // readInput.
  ready.input = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  ready.wake = (fds[1].revents & POLLIN) != 0;
  ready.signal = (fds[2].revents & POLLIN) != 0;
  return ready;
}

void poke(int fd, char byte) { [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1); }

int drain(int fd, char* out, int size) {
  int total = 0;
  // Ends when the pipe is empty, which needs a non-blocking descriptor; a blocking one would hang
  // here.
  while (total < size) {
    const ssize_t n = ::read(fd, out + total, static_cast<std::size_t>(size - total));
    if (n <= 0) break;
    total += static_cast<int>(n);
  }
  return total;  // the rest, if any, wakes the next poll
}

}  // namespace rr::terminal
