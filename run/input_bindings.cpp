/*
 * Answers which action a key or button name does by scanning the name lists that a Bindings holds
 * per action. The tables are indexed by the enum's value and walked in kActions order, and names
 * are compared exactly, so a name has to be stored in the same spelling that hosts look up.
 * defaultBindings fills the lists from kActionTable, while the name checks and labels stand apart
 * and touch no Bindings.
 */
#include "run/input_bindings.h"

#include <algorithm>

#include "machine/key_names.h"

namespace rr {
namespace {

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Skipping the other mode's actions lets one name serve two: "dpleft" gives throttleDown in play
// and seekBack while watching. If a name is bound twice within a mode, the earlier action in the
// enum wins.
std::optional<Action> firstBound(const std::array<std::vector<std::string>, kActions.size()>& table,
                                 std::string_view name, bool watching = false) {
  for (const Action a : kActions) {
    if (watching ? playingOnly(a) : watchingOnly(a)) continue;
    const auto& names = table[static_cast<std::size_t>(a)];
    if (std::find(names.begin(), names.end(), name) != names.end()) return a;
  }
  return std::nullopt;
}

std::optional<Bindings::Clash> clashOf(const std::array<std::vector<std::string>, kActions.size()>& table,
                                       Action action) {
  for (const std::string& name : table[static_cast<std::size_t>(action)])
    for (const Action other : kActions) {
      // A playing-only and a watching-only action are never live together, so they may share a
      // name; an action for both modes clashes with either kind.
      if (other == action || (playingOnly(action) && watchingOnly(other)) ||
          (watchingOnly(action) && playingOnly(other)))
        continue;
      const auto& names = table[static_cast<std::size_t>(other)];
      if (std::find(names.begin(), names.end(), name) != names.end()) return Bindings::Clash{name, other};
    }
  return std::nullopt;
}

}  // namespace

std::optional<Action> actionNamed(std::string_view name) {
  for (const Action a : kActions)
    if (actionName(a) == name) return a;
  return std::nullopt;
}

std::optional<Action> Bindings::actionOfKey(std::string_view key, bool watching) const {
  return firstBound(keys, key, watching);
}
std::optional<Action> Bindings::actionOfButton(std::string_view button, bool watching) const {
  return firstBound(buttons, button, watching);
}
std::optional<Bindings::Clash> Bindings::keyClash(Action action) const { return clashOf(keys, action); }
std::optional<Bindings::Clash> Bindings::buttonClash(Action action) const { return clashOf(buttons, action); }

Bindings defaultBindings() {
  Bindings b;
  for (const ActionRow& row : kActionTable) {
    // A row has two fixed slots, and an unused one is empty: "6" leaves the second blank, which
    // must not become a bound name.
    for (const std::string_view key : row.keys)
      if (!key.empty()) b.keysFor(row.action).emplace_back(key);
    for (const std::string_view button : row.buttons)
      if (!button.empty()) b.buttonsFor(row.action).emplace_back(button);
  }
  return b;
}

std::string keyNameProblem(std::string_view name, std::string* out) {
  std::string problem;
  const std::optional<std::string> canonical = canonicalKeyName(name, &problem);
  // On a refused name the caller's string keeps its old value.
  if (canonical && out) *out = *canonical;
  return problem;
}

std::string buttonNameProblem(std::string_view name) {
  // Tested before the list, since kButtonNames holds "guide" too and would accept it.
  if (name == "guide") return "'guide' is the break button and stays so";
  if (contains(kButtonNames, name)) return {};
  return "'" + std::string(name) + "' is not a gamepad button";
}

std::string buttonLabel(std::string_view name) {
  if (name.starts_with("dp")) return "d-pad " + std::string(name.substr(2));
  // The size test keeps a bare "stick" from gaining a leading space; "leftstick" becomes "left
  // stick".
  for (const std::string_view part : {"shoulder", "stick"})
    if (name.ends_with(part) && name.size() > part.size())
      return std::string(name.substr(0, name.size() - part.size())) + " " + std::string(part);
  std::string label(name);
  // The arithmetic holds only for a lower-case ASCII first letter, as in "y" to "Y".
  if (!label.empty()) label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

std::string actionLabel(Action action) {
  std::string label(actionName(action));
  std::replace(label.begin(), label.end(), '_', ' ');
  return label;
}

}  // namespace rr
