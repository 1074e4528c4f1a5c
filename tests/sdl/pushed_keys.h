#pragma once
// A key press as the window's event loop sees it, pushed from a test or a
// measuring program: the key going down, the text it types (if any), the key
// coming up.
#include <SDL.h>

namespace rr::test {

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

}  // namespace rr::test
