#include "hosts/window/wayland_client.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace rr {
namespace {

struct wl_proxy;
struct wl_interface;

// The registry's two events, as the protocol lays them out.
struct RegistryListener {
  void (*global)(void* data, wl_proxy* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void (*globalRemove)(void* data, wl_proxy* registry, std::uint32_t name);
};

struct Registry {
  wl_proxy* (*marshalFlags)(wl_proxy*, std::uint32_t opcode, const wl_interface*, std::uint32_t version,
                            std::uint32_t flags, ...) = nullptr;
  int (*addListener)(wl_proxy*, void (**)(void), void* data) = nullptr;
  void (*destroy)(wl_proxy*) = nullptr;
  std::uint32_t (*version)(wl_proxy*) = nullptr;
  const wl_interface* registryInterface = nullptr;
};

constexpr std::uint32_t kGetRegistry = 1;  // wl_display.get_registry

template <typename F>
bool load(void* library, const char* name, F& into) {
  into = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return into != nullptr;
}

void* library() {
  static void* const handle = SDL_LoadObject("libwayland-client.so.0");
  return handle;
}

const Registry* registryCalls() {
  static const Registry calls = [] {
    Registry r;
    void* lib = library();
    if (!lib) return r;
    const bool all = load(lib, "wl_proxy_marshal_flags", r.marshalFlags) &&
                     load(lib, "wl_proxy_add_listener", r.addListener) && load(lib, "wl_proxy_destroy", r.destroy) &&
                     load(lib, "wl_proxy_get_version", r.version) &&
                     load(lib, "wl_registry_interface", r.registryInterface);
    if (!all) r.registryInterface = nullptr;
    return r;
  }();
  return calls.registryInterface ? &calls : nullptr;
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

WaylandOffer askCompositor(const char* name) {
  WaylandOffer offer;
  const WaylandClient* client = waylandClient();
  const Registry* calls = registryCalls();
  if (!client || !calls) return offer;
  wl_display* display = client->connect(name);
  if (!display) return offer;
  auto* proxy = reinterpret_cast<wl_proxy*>(display);
  wl_proxy* registry = calls->marshalFlags(proxy, kGetRegistry, calls->registryInterface, calls->version(proxy), 0,
                                           nullptr);
  static const RegistryListener listener{
      [](void* data, wl_proxy*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "wl_seat") == 0) static_cast<WaylandOffer*>(data)->seat = true;
      },
      [](void*, wl_proxy*, std::uint32_t) {}};
  if (registry) {
    calls->addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&listener)), &offer);
    offer.reached = client->roundtrip(display) >= 0;
    calls->destroy(registry);
  }
  client->disconnect(display);
  return offer;
}

}  // namespace rr
