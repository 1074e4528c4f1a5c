/*
 * A handler turns each routed signal into one byte in a pipe shared by the whole process, and
 * ordinary code reads it there. openSignalPipe makes the pipe before it installs a handler, since
 * the handler writes to it at once. SignalWatch polls that pipe beside a private one, whose single
 * byte lets the destructor end the thread and join it.
 */
#include "sys/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace rr::posix {
namespace {

constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2};

int pipeEnds[2] = {-1, -1};  // the write end is read by the handler: plain data

void forward(int signal) {
  // write may change errno while the interrupted code is about to read its own, so the value is
  // put back.
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] ssize_t n = ::write(pipeEnds[1], &byte, 1);
  errno = saved;
}

void route(int signal) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = forward;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

bool makePipe(int ends[2]) {
  if (::pipe(ends) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ::fcntl(ends[i], F_SETFL, ::fcntl(ends[i], F_GETFL) | O_NONBLOCK);
    ::fcntl(ends[i], F_SETFD, FD_CLOEXEC);
  }
  return true;
}

bool endsRun(int signal) {
  for (int s : kEnding)
    if (s == signal) return true;
  return false;
}

int openSignalPipe(std::initializer_list<int> extra) {
  if (pipeEnds[0] < 0 && !makePipe(pipeEnds)) return -1;
  for (int signal : kEnding) route(signal);
  for (int signal : extra) route(signal);
  return pipeEnds[0];
}

SignalWatch::SignalWatch(std::function<void(int)> onSignal) {
  const int signals = openSignalPipe();
  if (signals < 0 || !makePipe(stop_)) return;
  thread_ = std::thread([this, signals, onSignal = std::move(onSignal)] {
    for (;;) {
      struct pollfd fds[2] = {{signals, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents != 0) return;
      char byte;
      // The read end is non-blocking, so this empties the pipe and then goes back to poll; bytes
      // of extra signals are dropped.
      while (::read(signals, &byte, 1) == 1)
        if (endsRun(byte)) onSignal(byte);
    }
  });
}

SignalWatch::~SignalWatch() {
  if (thread_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(stop_[1], &byte, 1);
    thread_.join();
  }
  for (int fd : stop_)
    if (fd >= 0) ::close(fd);
}

}  // namespace rr::posix
