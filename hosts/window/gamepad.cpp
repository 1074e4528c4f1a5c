/*
 * Turns pad buttons into actions and keeps the set of open controllers in step with SDL's device
 * events. Gamepads passes an unplugging on to PadRules, so no button of a lost pad stays held.
 */
#include "hosts/window/gamepad.h"

namespace rr {

PadAction PadRules::down(int pad, const std::string& button) {
  // Recorded before the checks, so Back and Start make the break key whichever goes down second.
  // That pair and Guide come before the bindings, which in turn come before the default key of A
  // and Start.
  held_.insert({pad, button});
  if (button == "guide") return {PadAction::Kind::breakKey};
  if ((button == "start" && held(pad, "back")) || (button == "back" && held(pad, "start")))
    return {PadAction::Kind::breakKey};
  if (const auto action = bindings_.actionOfButton(button)) return {PadAction::Kind::command, Key::character(' '), *action};
  if (button == "a" || button == "start") return {PadAction::Kind::key, Key::character(' ')};
  return {};
}

void PadRules::up(int pad, const std::string& button) { held_.erase({pad, button}); }

void PadRules::removed(int pad) {
  for (auto it = held_.begin(); it != held_.end();) it = it->first == pad ? held_.erase(it) : std::next(it);
}

bool Gamepads::open() {
  if (!started_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) started_ = true;
  return started_;
}

bool Gamepads::handle(const SDL_Event& event, PadRules& rules) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Closing here gives back only the extra reference this second open took.
        if (pads_.count(id)) SDL_GameControllerClose(pad);  // SDL opens a pad once; this one is ours already
        else pads_[id] = pad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      rules.removed(event.cdevice.which);
      return true;
    default: return false;
  }
}

void Gamepads::closeAll() {
  // Pads are closed while SDL's controller part still runs.
  for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

}  // namespace rr
