#pragma once
// Input for the window's event loop, pushed from a test or a measuring
// program: key presses, a redraw request, a virtual gamepad.
#include <SDL.h>

namespace rr::test {

// A key press as the loop sees it: the key going down, the text it types
// (if any), the key coming up.
inline void pushKey(SDL_Keycode sym, Uint16 mod, const char* text) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.sym = sym;
  down.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  down.key.keysym.mod = mod;
  SDL_PushEvent(&down);
  if (text) {
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
    SDL_PushEvent(&typed);
  }
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
}

// Asks the window to draw again, so its presents go on while a test waits.
inline void pushExposed() {
  SDL_Event again{};
  again.type = SDL_WINDOWEVENT;
  again.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&again);
}

// Plugs in a virtual game controller with all its buttons; answers its
// device index, or -1.
inline int attachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

}  // namespace rr::test
