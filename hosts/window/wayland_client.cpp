/*
 * Connects to a compositor just long enough to hear which globals it announces, notes whether a
 * seat is among them, and disconnects.
 */
#include "hosts/window/wayland_client.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace rr {

WaylandOffer askCompositor(const char* name) {
  WaylandOffer offer;
  wl_display* display = wl_display_connect(name);
  if (!display) return offer;
  static const wl_registry_listener listener{
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "wl_seat") == 0) static_cast<WaylandOffer*>(data)->seat = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  if (wl_registry* registry = wl_display_get_registry(display)) {
    wl_registry_add_listener(registry, &listener, &offer);
    // The roundtrip returns after the compositor has handled the registry request, so the listener
    // has heard every global by then.
    offer.reached = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return offer;
}

}  // namespace rr
