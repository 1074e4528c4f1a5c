#pragma once
// The gamepad in the window: what its buttons do, as pure rules, and SDL's
// game controllers opened and closed as they are plugged in and out.
// The d-pad's left and right (and the shoulder buttons) are "4" and "6" by
// default, A or Start is a key for the title screens, Back and Start
// together or the Guide button are the break key; the bindings can move the
// rest. Buttons are named as SDL's game controller names them ("dpright").
#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "run/input_bindings.h"
#include "machine/key.h"

namespace rr {

// What a button going down does.
struct PadAction {
  enum class Kind { none, key, breakKey, command } kind = Kind::none;
  Key key = Key::character(' ');  // kind key: the key for the title screens
  Action command = Action::pause; // kind command: the bound action (run/controls.h does it)
  bool operator==(const PadAction&) const = default;
};

class PadRules {
 public:
  explicit PadRules(Bindings bindings) : bindings_(std::move(bindings)) {}

  // Button `button` of pad `pad` went down / up.
  PadAction down(int pad, const std::string& button);
  void up(int pad, const std::string& button);
  // The pad was unplugged: its buttons are up.
  void removed(int pad);

 private:
  bool held(int pad, const char* button) const { return held_.count({pad, button}) != 0; }

  Bindings bindings_;
  std::set<std::pair<int, std::string>> held_;
};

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
  void closeAll();
  // Whether a pad is open (and so must be read now and then).
  bool any() const { return !pads_.empty(); }

 private:
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool started_ = false;
};

}  // namespace rr
