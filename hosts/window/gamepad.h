#pragma once
// The gamepad in the window: SDL's game controllers opened and closed as
// they are plugged in and out; what their buttons do is present/pad_rules.h.
#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "present/pad_rules.h"
#include "run/input_bindings.h"
#include "machine/key.h"

namespace rr {

// A repeat id for a pad's button, apart from the keyboard's scan codes.
inline int padRepeatId(int pad, int button) { return 0x10000 + pad * 64 + button; }

// The game controllers SDL finds, opened as they come and closed as they go.
class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads() { closeAll(); }

  // Starts SDL's game controller part (the already plugged ones arrive as
  // added events); answers false when SDL has none here.
  bool open();
  // Handles a device event; answers whether it was one.
  bool handle(const SDL_Event& event, PadRules& rules);
  // Whether a pad is open (and so must be read now and then).
  bool any() const { return !pads_.empty(); }

 private:
  void closeAll();

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool started_ = false;
};

}  // namespace rr
