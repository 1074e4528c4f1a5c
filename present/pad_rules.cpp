/*
 * Decides a button's action from the buttons held on each pad: down records the press, then tries
 * the break key, the bindings and the title-screen key in that order.
 */
#include "present/pad_rules.h"

#include <iterator>

namespace rr {

PadAction PadRules::down(int pad, const std::string& button) {
  held_.insert({pad, button});
  if (button == "guide") return {PadAction::Kind::breakKey};
  // Tested before the bindings, so the pair breaks even when either button is bound.
  if ((button == "start" && held(pad, "back")) || (button == "back" && held(pad, "start")))
    return {PadAction::Kind::breakKey};
  if (const auto action = bindings_.actionOfButton(button, watching_)) return {PadAction::Kind::command, Key::character(' '), *action};
  if (button == "a" || button == "start") return {PadAction::Kind::key, Key::character(' ')};
  return {};
}

void PadRules::up(int pad, const std::string& button) { held_.erase({pad, button}); }

void PadRules::removed(int pad) {
  for (auto it = held_.begin(); it != held_.end();) it = it->first == pad ? held_.erase(it) : std::next(it);
}

}  // namespace rr
