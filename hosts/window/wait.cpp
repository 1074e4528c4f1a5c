#include "hosts/window/wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cstdint>

#include "hosts/window/video_driver.h"

namespace rr {

void EventWait::open([[maybe_unused]] SDL_Window* window, Uint32 wakeEvent) {
  wakeEvent_ = wakeEvent;
  loopThread_ = SDL_ThreadID();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool known = SDL_GetWindowWMInfo(window, &info) != 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (known && videoDriverIs("x11") && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    display_ = info.info.x11.display;
    displayFd_ = ConnectionNumber(info.info.x11.display);
  }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (known && videoDriverIs("wayland") && info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
    wayland_ = info.info.wl.display;
    displayFd_ = wl_display_get_fd(wayland_);
  }
#endif
  if (displayFd_ >= 0) wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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
  wayland_ = nullptr;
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
  pollfd fds[] = {{displayFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  if (wayland_) {
    // Wayland's rule for sleeping on its connection: events read already
    // but not handled go to SDL first; what the window asked goes out; and
    // whatever arrives is read for SDL's next look.
    if (wl_display_prepare_read(wayland_) != 0) return false;
    wl_display_flush(wayland_);
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) wl_display_read_events(wayland_);
    else wl_display_cancel_read(wayland_);
  } else {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Events Xlib read already wait in its queue, not on the connection.
    if (QLength(static_cast<Display*>(display_)) > 0) return false;
#endif
    ::poll(fds, 2, timeoutMs);
  }
  if (fds[1].revents & POLLIN) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
  }
  return false;
}

}  // namespace rr
