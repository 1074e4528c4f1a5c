/*
 * Keeps the buttons held on each pad, so that a press is judged with those already down, and
 * passes the resulting key or command to the controls.
 */
#include "present/pad_rules.h"

#include <iterator>

namespace rr {

PadAction PadRules::down(int pad, const std::string& button) {
  held_.insert({pad, button});
  if (button == "guide") return {PadAction::Kind::breakKey};
  // Whichever goes down second makes the break; tested before the bindings, so rebinding either
  // button cannot take it away.
  if ((button == "start" && held(pad, "back")) || (button == "back" && held(pad, "start")))
    return {PadAction::Kind::breakKey};
  if (const auto action = bindings_.actionOfButton(button, watching_)) return {PadAction::Kind::command, Key::character(' '), *action};
  if (button == "a" || button == "start") return {PadAction::Kind::key, Key::character(' ')};
  return {};
}

std::optional<Handled> PadRules::press(int pad, const std::string& button, Controls& controls) {
  // Must precede down(), which looks the binding up by watching_.
  setWatching(controls.scripted());  // a take-over ends the watching
  const PadAction action = down(pad, button);
  switch (action.kind) {
    case PadAction::Kind::none: break;
    case PadAction::Kind::breakKey: return controls.key({"", Key::breakKey()});
    case PadAction::Kind::key: return controls.key({"", action.key});
    case PadAction::Kind::command: return controls.act(action.command);
  }
  return std::nullopt;
}

void PadRules::up(int pad, const std::string& button) { held_.erase({pad, button}); }

void PadRules::removed(int pad) {
  // erase() invalidates its iterator, so the loop goes on from the one it returns.
  for (auto it = held_.begin(); it != held_.end();) it = it->first == pad ? held_.erase(it) : std::next(it);
}

}  // namespace rr
