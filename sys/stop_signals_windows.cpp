// The ending signals on Windows, where the console's control events stand
// for them: Ctrl+C is SIGINT, Ctrl+Break SIGBREAK, and the console's closing
// (or the session's end) a hang-up, numbered 1 as on Linux so the run ends
// with the same status (129). Each arrives as a byte in the pipe, as on POSIX;
// the handler runs on a thread of its own and may block.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>

#include "sys/stop_signals.h"

namespace rr::posix {
namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGBREAK, kHangUp};
constexpr char kStop = 0;  // ends a SignalWatch's thread: no signal is 0
int pipeEnds[2] = {-1, -1};

BOOL WINAPI onControl(DWORD event) {
  char byte = 0;
  switch (event) {
    case CTRL_C_EVENT:
      byte = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
      byte = SIGBREAK;
      break;
    default:
      byte = kHangUp;
      break;
  }
  [[maybe_unused]] int n = ::_write(pipeEnds[1], &byte, 1);
  // Windows ends the process once this returns from a closing event (and
  // after five seconds in any case): the run gets that long to end in order.
  if (byte == kHangUp) Sleep(4500);
  return TRUE;
}

}  // namespace

bool makePipe(int ends[2]) { return ::_pipe(ends, 256, _O_BINARY | _O_NOINHERIT) == 0; }

bool endsRun(int signal) {
  for (int s : kEnding)
    if (s == signal) return true;
  return false;
}

int openSignalPipe(std::initializer_list<int>) {
  if (pipeEnds[0] < 0) {
    if (!makePipe(pipeEnds)) return -1;
    SetConsoleCtrlHandler(onControl, TRUE);
  }
  return pipeEnds[0];
}

// The pipe blocks here: the watch's own end is a stop byte in the same pipe.
SignalWatch::SignalWatch(std::function<void(int)> onSignal) {
  const int signals = openSignalPipe();
  if (signals < 0) return;
  thread_ = std::thread([signals, onSignal = std::move(onSignal)] {
    char byte;
    while (::_read(signals, &byte, 1) == 1 && byte != kStop)
      if (endsRun(byte)) onSignal(byte);
  });
}

SignalWatch::~SignalWatch() {
  if (!thread_.joinable()) return;
  [[maybe_unused]] int n = ::_write(pipeEnds[1], &kStop, 1);
  thread_.join();
}

}  // namespace rr::posix
