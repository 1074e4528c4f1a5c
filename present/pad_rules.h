#pragma once
// What a gamepad's buttons do, the same for every host that reads a pad (the
// window through SDL, the page through the browser's Gamepad API). The
// d-pad's left and right (and the shoulder buttons) are "4" and "6" by
// default, A or Start is a key for the title screens, Back and Start
// together or the Guide button are the break key; the bindings can move the
// rest. Buttons are named as SDL's game controller names them ("dpright").
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "machine/key.h"
#include "run/controls.h"
#include "run/input_bindings.h"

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
  // `watching`: a replay or the demo, where the bound buttons seek.
  explicit PadRules(Bindings bindings, bool watching = false) : bindings_(std::move(bindings)), watching_(watching) {}

  // A replay or the demo taken over is a game played by hand from then on.
  void setWatching(bool watching) { watching_ = watching; }
  // Button `button` of pad `pad` went down / up.
  PadAction down(int pad, const std::string& button);
  // The same going down, handed to the player's controls as its key or action;
  // nothing when the button does nothing. Every host with a pad and controls
  // calls this.
  std::optional<Handled> press(int pad, const std::string& button, Controls& controls);
  void up(int pad, const std::string& button);
  // The pad was unplugged: its buttons are up.
  void removed(int pad);

 private:
  bool held(int pad, const char* button) const { return held_.count({pad, button}) != 0; }

  Bindings bindings_;
  bool watching_;
  std::set<std::pair<int, std::string>> held_;
};

}  // namespace rr
