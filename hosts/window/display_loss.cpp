/*
 * Keeps one process-wide action for a broken X11 connection and runs it from inside Xlib's error
 * handler; a Wayland loss is instead found by asking the connection for its error.
 */
#include "hosts/window/display_loss.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>
#endif

#include <cstdlib>
#include <utility>

#include "hosts/window/video_driver.h"

namespace rr {
namespace {

// Xlib hands its handler only the Display, so the action sits where a plain function can reach it.
std::function<void()>& lossAction() {
  static std::function<void()> action;
  return action;
}

#if defined(SDL_VIDEO_DRIVER_X11)
int SDLCALL onBrokenConnection(Display*) {
  if (lossAction()) lossAction()();
  std::_Exit(129);  // the action never returns; without one, still a hang-up
}
#endif

}  // namespace

void watchX11Loss(std::function<void()> onLoss) {
  lossAction() = std::move(onLoss);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!videoDriverIs("x11")) return;
  // The Xlib SDL loaded already.
  using SetHandler = decltype(&XSetIOErrorHandler);
  // Looked up once and never unloaded, so the pointer stays valid; a failed lookup leaves Xlib's
  // own handler in place.
  static const SetHandler setHandler = [] {
    void* xlib = SDL_LoadObject("libX11.so.6");
    return xlib ? reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetIOErrorHandler")) : nullptr;
  }();
  if (setHandler) setHandler(onBrokenConnection);
#endif
}

bool waylandLost([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (!window || !videoDriverIs("wayland")) return false;
  SDL_SysWMinfo info;
  // SDL checks this version before filling the struct, so it is set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  return wl_display_get_error(info.info.wl.display) != 0;
#else
  return false;
#endif
}

std::string displayName() {
  const char* name = std::getenv(videoDriverIs("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY");
  // An empty variable counts as unset.
  return name && *name ? name : (videoDriverIs("wayland") ? "wayland-0" : "");
}

}  // namespace rr
