#pragma once
// The few calls of the Wayland client library the window makes itself, taken
// from the library SDL loads (the game does not link it): asking a compositor
// what it offers before SDL starts on it, and sleeping on its connection.
#include <string>

struct wl_display;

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

// What a compositor offers that SDL needs to start on it. `name` is
// WAYLAND_DISPLAY (nullptr: the default).
struct WaylandOffer {
  bool reached = false;  // the compositor answered
  bool seat = false;     // it offers a seat (keyboard, pointer)
};
WaylandOffer askCompositor(const char* name);

}  // namespace rr
