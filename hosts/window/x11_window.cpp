/*
 * Asks the X server directly, through Xlib functions looked up at run time, for the window's real
 * size and for signs of a window manager. Both queries first go through x11Info, which checks that
 * the window is on X11 and the functions were found. If that fails, or X11 support is not compiled
 * in, the answer is nullopt.
 */
#include "hosts/window/x11_window.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include "hosts/window/video_driver.h"

namespace rr {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
struct Xlib {
  decltype(&XGetGeometry) getGeometry = nullptr;
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
};

const Xlib* xlib() {
  // The lookup runs once, on the first call; the library is never unloaded, because the pointers
  // stay in use.
  static const Xlib calls = [] {
    Xlib x;
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return x;
    x.internAtom = reinterpret_cast<decltype(x.internAtom)>(SDL_LoadFunction(lib, "XInternAtom"));
    x.getWindowProperty = reinterpret_cast<decltype(x.getWindowProperty)>(SDL_LoadFunction(lib, "XGetWindowProperty"));
    x.free = reinterpret_cast<decltype(x.free)>(SDL_LoadFunction(lib, "XFree"));
    x.getGeometry = reinterpret_cast<decltype(x.getGeometry)>(SDL_LoadFunction(lib, "XGetGeometry"));
    // getGeometry doubles as the mark of a complete table: with another function missing it is
    // cleared, and xlib() gives nullptr.
    if (!x.internAtom || !x.getWindowProperty || !x.free) x.getGeometry = nullptr;
    return x;
  }();
  return calls.getGeometry ? &calls : nullptr;
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  if (!window || !videoDriverIs("x11") || !xlib()) return false;
  // SDL reads this version to know the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

std::optional<WindowSize> x11WindowSize([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!x11Info(window, info)) return std::nullopt;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  if (!xlib()->getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
    return std::nullopt;
  return WindowSize{static_cast<int>(w), static_cast<int>(h)};
#else
  return std::nullopt;
#endif
}

std::optional<bool> x11WindowManagerRuns([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!x11Info(window, info)) return std::nullopt;
  // A window manager that follows the desktop's conventions names itself on the root window.
  Display* display = info.info.x11.display;
  const Xlib& x = *xlib();
  // True means "only if it exists": None comes back when nobody has interned the name on this
  // server.
  const Atom check = x.internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = x.getWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data);
  // A property that is not set also returns Success, with type None, so the type and count decide.
  const bool named = got == Success && type == XA_WINDOW && count == 1;
  if (data) x.free(data);
  return named;
#else
  return std::nullopt;
#endif
}

}  // namespace rr
