#include "hosts/window/wayland_client.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace rr {
namespace {

template <typename F>
bool load(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return into != nullptr;
}

void* library() {
  static void* const handle = SDL_LoadObject("libwayland-client.so.0");
  return handle;
}

}  // namespace

const WaylandClient* waylandClient() {
  static const WaylandClient client = [] {
    WaylandClient c;
    void* lib = library();
    if (!lib) return c;
    const bool all = load(lib, "wl_display_connect", c.connect) && load(lib, "wl_display_disconnect", c.disconnect) &&
                     load(lib, "wl_display_roundtrip", c.roundtrip) && load(lib, "wl_display_get_fd", c.getFd) &&
                     load(lib, "wl_display_prepare_read", c.prepareRead) &&
                     load(lib, "wl_display_read_events", c.readEvents) &&
                     load(lib, "wl_display_cancel_read", c.cancelRead) &&
                     load(lib, "wl_display_dispatch_pending", c.dispatchPending) &&
                     load(lib, "wl_display_flush", c.flush) && load(lib, "wl_display_get_error", c.getError);
    if (!all) c.connect = nullptr;
    return c;
  }();
  return client.connect ? &client : nullptr;
}

const WaylandProtocol* waylandProtocol() {
  static const WaylandProtocol calls = [] {
    WaylandProtocol p;
    void* lib = library();
    if (!lib) return p;
    const bool all =
        load(lib, "wl_proxy_marshal_flags", p.marshalFlags) && load(lib, "wl_proxy_add_listener", p.addListener) &&
        load(lib, "wl_proxy_destroy", p.destroy) && load(lib, "wl_proxy_get_version", p.version) &&
        load(lib, "wl_display_create_queue", p.createQueue) && load(lib, "wl_event_queue_destroy", p.destroyQueue) &&
        load(lib, "wl_proxy_create_wrapper", p.createWrapper) &&
        load(lib, "wl_proxy_wrapper_destroy", p.destroyWrapper) && load(lib, "wl_proxy_set_queue", p.setQueue) &&
        load(lib, "wl_display_roundtrip_queue", p.roundtripQueue) &&
        load(lib, "wl_display_dispatch_queue_pending", p.dispatchQueuePending) &&
        load(lib, "wl_registry_interface", p.registryInterface) && load(lib, "wl_shm_interface", p.shmInterface) &&
        load(lib, "wl_shm_pool_interface", p.shmPoolInterface) && load(lib, "wl_buffer_interface", p.bufferInterface);
    if (!all) p.bufferInterface = nullptr;
    return p;
  }();
  return calls.bufferInterface ? &calls : nullptr;
}

WaylandOffer askCompositor(const char* name) {
  WaylandOffer offer;
  const WaylandClient* client = waylandClient();
  const WaylandProtocol* calls = waylandProtocol();
  if (!client || !calls) return offer;
  wl_display* display = client->connect(name);
  if (!display) return offer;
  auto* proxy = reinterpret_cast<wl_proxy*>(display);
  wl_proxy* registry = calls->marshalFlags(proxy, kWaylandGetRegistry, calls->registryInterface, calls->version(proxy), 0,
                                           nullptr);
  static const WaylandRegistryListener listener{
      [](void* data, wl_proxy*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "wl_seat") == 0) static_cast<WaylandOffer*>(data)->seat = true;
      },
      [](void*, wl_proxy*, std::uint32_t) {}};
  if (registry) {
    calls->addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<WaylandRegistryListener*>(&listener)), &offer);
    offer.reached = client->roundtrip(display) >= 0;
    calls->destroy(registry);
  }
  client->disconnect(display);
  return offer;
}

}  // namespace rr
