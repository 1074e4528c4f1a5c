#pragma once
// When the display goes away (the X server dies, another client kills the
// window, an ssh -X link drops, the Wayland compositor closes) the run ends
// as on a hang-up. Xlib would end the process itself (status 1, its own
// message, no outputs): its handler for a broken connection must not return,
// so the one installed here ends the run from inside it.
#include <SDL.h>

#include <functional>
#include <string>

namespace rr {

// On X11 (call after the window opens): `onLoss` runs on the thread that
// found the connection broken and must not return. Replaces the last one.
void watchX11Loss(std::function<void()> onLoss);

// Whether the window's Wayland connection broke (SDL reports it as a quit).
bool waylandLost(SDL_Window* window);

// The display's name for the player (":0", "wayland-0").
std::string displayName();

}  // namespace rr
