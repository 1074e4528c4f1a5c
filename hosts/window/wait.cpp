#include "hosts/window/wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "hosts/window/video_driver.h"

namespace rr {

void EventWait::open([[maybe_unused]] SDL_Window* window, Uint32 wakeEvent) {
  wakeEvent_ = wakeEvent;
  loopThread_ = SDL_ThreadID();
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (videoDriverIs("x11") && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    display_ = info.info.x11.display;
    displayFd_ = ConnectionNumber(info.info.x11.display);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }
#endif
  // Events other threads push (a lost sound device, a test's keys) wake the
  // loop too; SDL's own wait does that by itself.
  if (ownSleep()) {
    SDL_AddEventWatch(watch, this);
    watching_ = true;
  }
}

void EventWait::close() {
  if (watching_) SDL_DelEventWatch(watch, this);
  watching_ = false;
  if (wakeFd_ >= 0) ::close(wakeFd_);
  wakeFd_ = -1;
  displayFd_ = -1;
  display_ = nullptr;
}

int SDLCALL EventWait::watch(void* self, SDL_Event*) {
  auto& wait = *static_cast<EventWait*>(self);
  if (SDL_ThreadID() != wait.loopThread_) {
    wait.pushed_ = true;
    wait.signal();
  }
  return 1;
}

void EventWait::signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void EventWait::wake() {
  if (woken_.exchange(true)) return;  // the loop has yet to take the last one
  if (ownSleep()) {
    signal();
  } else {
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }
}

bool EventWait::takeWake() { return woken_.exchange(false); }

bool EventWait::sleep(int timeoutMs, SDL_Event& event) {
  if (!ownSleep()) return SDL_WaitEventTimeout(&event, timeoutMs) != 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  // Events Xlib read already wait in its queue, not on the connection.
  if (QLength(static_cast<Display*>(display_)) > 0) return false;
#endif
  pollfd fds[] = {{displayFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
  }
  return false;
}

}  // namespace rr
