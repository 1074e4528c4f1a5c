#pragma once
// What only the X11 side of the window can tell, asked through the Xlib SDL
// loaded already; every call answers nothing on another video driver.
#include <SDL.h>

#include <optional>

#include "present/picture_layout.h"

namespace rr {

// The size the X server really gave the window (SDL reports the size it asked for).
std::optional<WindowSize> x11WindowSize(SDL_Window* window);

// Whether a window manager runs on the window's X server (nullopt: not X11).
// Without one, nobody acts on SDL's request for full screen.
std::optional<bool> x11WindowManagerRuns(SDL_Window* window);

}  // namespace rr
