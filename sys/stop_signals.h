#pragma once
// The signals that end a run (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1,
// SIGUSR2), caught the same way in every mode: each arrives as a byte (its
// number) in a pipe, read outside the handler, so the run ends in order (the
// terminal restored, the outputs written) with status 128 + the signal.
#include <csignal>
#include <functional>
#include <initializer_list>
#include <thread>

namespace rr::posix {

// The hang-up's number: Windows' C library lacks it, and its console's
// closing stands for it there (sys/stop_signals_windows.cpp).
#if defined(SIGHUP)
inline constexpr int kHangUp = SIGHUP;
#else
inline constexpr int kHangUp = 1;
#endif

// Whether `signal` is one of the signals that end a run.
bool endsRun(int signal);

// Routes the ending signals and `extra` ones (the terminal's SIGWINCH, SIGTSTP,
// SIGCONT) into the pipe; answers its non-blocking read end, -1 on failure.
// The pipe is the process's one; calling again adds signals to it.
int openSignalPipe(std::initializer_list<int> extra = {});

// A non-blocking pipe closed on exec: [0] read end, [1] write end; false on failure.
bool makePipe(int ends[2]);

// Calls `onSignal` on a thread of its own for each ending signal until it is
// destroyed (for hosts whose loop cannot watch the pipe).
class SignalWatch {
 public:
  explicit SignalWatch(std::function<void(int)> onSignal);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace rr::posix
