#pragma once
// The few calls of the Wayland client library the window makes itself, taken
// from the library SDL loads (the game does not link it): asking a compositor
// what it offers before SDL starts on it, sleeping on its connection, and
// handing it the window's pixels in shared memory.
#include <cstdint>
#include <string>

struct wl_display;
struct wl_proxy;
struct wl_interface;
struct wl_event_queue;

namespace rr {

struct WaylandClient {
  wl_display* (*connect)(const char* name) = nullptr;
  void (*disconnect)(wl_display*) = nullptr;
  int (*roundtrip)(wl_display*) = nullptr;
  int (*getFd)(wl_display*) = nullptr;
  int (*prepareRead)(wl_display*) = nullptr;
  int (*readEvents)(wl_display*) = nullptr;
  void (*cancelRead)(wl_display*) = nullptr;
  int (*dispatchPending)(wl_display*) = nullptr;
  int (*flush)(wl_display*) = nullptr;
  int (*getError)(wl_display*) = nullptr;
};

// The library's calls, or nullptr where it cannot be loaded.
const WaylandClient* waylandClient();

// Requests and events on the compositor's objects, on a queue of the
// window's own (SDL dispatches the default one).
struct WaylandProtocol {
  wl_proxy* (*marshalFlags)(wl_proxy*, std::uint32_t opcode, const wl_interface*, std::uint32_t version,
                            std::uint32_t flags, ...) = nullptr;
  int (*addListener)(wl_proxy*, void (**)(void), void* data) = nullptr;
  void (*destroy)(wl_proxy*) = nullptr;
  std::uint32_t (*version)(wl_proxy*) = nullptr;
  wl_event_queue* (*createQueue)(wl_display*) = nullptr;
  void (*destroyQueue)(wl_event_queue*) = nullptr;
  void* (*createWrapper)(void* proxy) = nullptr;
  void (*destroyWrapper)(void* wrapper) = nullptr;
  void (*setQueue)(wl_proxy*, wl_event_queue*) = nullptr;
  int (*roundtripQueue)(wl_display*, wl_event_queue*) = nullptr;
  int (*dispatchQueuePending)(wl_display*, wl_event_queue*) = nullptr;
  const wl_interface* registryInterface = nullptr;
  const wl_interface* shmInterface = nullptr;
  const wl_interface* shmPoolInterface = nullptr;
  const wl_interface* bufferInterface = nullptr;
};

// The protocol's calls, or nullptr where the library lacks one.
const WaylandProtocol* waylandProtocol();

// The registry's two events, as the protocol lays them out.
struct WaylandRegistryListener {
  void (*global)(void* data, wl_proxy* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void (*globalRemove)(void* data, wl_proxy* registry, std::uint32_t name);
};

// wl_display.get_registry, its opcode.
constexpr std::uint32_t kWaylandGetRegistry = 1;

// What a compositor offers that SDL needs to start on it. `name` is
// WAYLAND_DISPLAY (nullptr: the default).
struct WaylandOffer {
  bool reached = false;  // the compositor answered
  bool seat = false;     // it offers a seat (keyboard, pointer)
};
WaylandOffer askCompositor(const char* name);

}  // namespace rr
