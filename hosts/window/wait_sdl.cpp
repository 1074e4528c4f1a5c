// How the window's event loop sleeps where there is no display connection
// to sleep on (Windows): always in SDL's own wait, woken by an SDL event.
#include "hosts/window/wait.h"

namespace rr {

void EventWait::open(SDL_Window*, Uint32 wakeEvent) {
  wakeEvent_ = wakeEvent;
  loopThread_ = SDL_ThreadID();
}

void EventWait::close() {}

int SDLCALL EventWait::watch(void*, SDL_Event*) { return 1; }

void EventWait::signal() {}

void EventWait::wake() {
  if (woken_.exchange(true)) return;  // the loop has yet to take the last one
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

bool EventWait::takeWake() { return woken_.exchange(false); }

bool EventWait::sleep(int timeoutMs, SDL_Event& event) { return SDL_WaitEventTimeout(&event, timeoutMs) != 0; }

}  // namespace rr
