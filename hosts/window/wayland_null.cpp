// The Wayland side of the window where the system has no Wayland (Windows):
// no compositor answers and the window draws in SDL's own pixels.
#include "hosts/window/wayland_canvas.h"
#include "hosts/window/wayland_client.h"

namespace rr {

WaylandOffer askCompositor(const char*) { return {}; }

bool WaylandCanvas::open(wl_display*, wl_surface*) { return false; }
void WaylandCanvas::close() {}
SDL_Surface* WaylandCanvas::begin(int, int, bool& fresh) {
  fresh = false;
  return nullptr;
}
void WaylandCanvas::commit(const std::vector<SDL_Rect>&) {}

}  // namespace rr
