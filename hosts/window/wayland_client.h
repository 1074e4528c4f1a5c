#pragma once
// What the window asks a Wayland compositor itself, before SDL starts on it.

namespace rr {

// What a compositor offers that SDL needs to start on it. `name` is
// WAYLAND_DISPLAY (nullptr: the default).
struct WaylandOffer {
  bool reached = false;  // the compositor answered
  bool seat = false;     // it offers a seat (keyboard, pointer)
};
WaylandOffer askCompositor(const char* name);

}  // namespace rr
