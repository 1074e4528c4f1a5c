#pragma once
// How the window's event loop sleeps. Where the display is X11 or Wayland, it
// sleeps on the display's connection and on a wake-up of its own: the game's
// thread wakes it with one write instead of a message through the display
// server, and nothing wakes it for nothing. Elsewhere SDL's own wait does it,
// and a wake-up is an SDL event.
#include <SDL.h>

#include <atomic>

struct wl_display;

namespace rr {

class EventWait {
 public:
  EventWait() = default;
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;
  ~EventWait() { close(); }

  // Call on the window's thread once the window is open; `wakeEvent` is the
  // SDL event type that wakes SDL's own wait.
  void open(SDL_Window* window, Uint32 wakeEvent);
  void close();

  // Whether it sleeps on the display's connection (X11, Wayland) rather than in SDL.
  bool ownSleep() const { return displayFd_ >= 0 && wakeFd_ >= 0; }

  // From any thread: ends the running or the next sleep, and takeWake()
  // answers true once.
  void wake();
  bool takeWake();

  // Sleeps up to `timeoutMs` or until the display has input or wake() is
  // called. Answers an event SDL's own wait took from its queue, if it did.
  bool sleep(int timeoutMs, SDL_Event& event);
  // Whether an event that another thread pushed into SDL's queue came in the
  // last sleep: it may reach the queue just after the wake-up, so the loop
  // looks again shortly.
  bool takePushed() { return pushed_.exchange(false); }

 private:
  static int SDLCALL watch(void* self, SDL_Event* event);
  void signal();

  int displayFd_ = -1;
  void* display_ = nullptr;  // the X11 connection, for its queued events
  wl_display* wayland_ = nullptr;  // the Wayland connection
  std::atomic<int> wakeFd_{-1};  // other threads wake through it
  Uint32 wakeEvent_ = 0;
  SDL_threadID loopThread_ = 0;
  bool watching_ = false;
  std::atomic<bool> woken_{false};
  std::atomic<bool> pushed_{false};
};

}  // namespace rr
