#include "run/input_bindings.h"

#include <algorithm>

namespace rr {
namespace {

constexpr std::array<std::string_view, kActions.size()> kActionNames{
    "throttle_up", "throttle_down", "pause", "fullscreen", "screenshot", "mute", "speed_up", "speed_down", "seek_back", "seek_forward", "take_over"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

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
      if (other == action || (playingOnly(action) && watchingOnly(other)) ||
          (watchingOnly(action) && playingOnly(other)))
        continue;
      const auto& names = table[static_cast<std::size_t>(other)];
      if (std::find(names.begin(), names.end(), name) != names.end()) return Bindings::Clash{name, other};
    }
  return std::nullopt;
}

}  // namespace

std::string_view actionName(Action action) { return kActionNames[static_cast<std::size_t>(action)]; }

std::optional<Action> actionNamed(std::string_view name) {
  for (const Action a : kActions)
    if (actionName(a) == name) return a;
  return std::nullopt;
}

bool playingOnly(Action action) { return action == Action::throttleUp || action == Action::throttleDown; }
bool watchingOnly(Action action) {
  return action == Action::seekBack || action == Action::seekForward || action == Action::takeOver;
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
  b.keysFor(Action::throttleUp) = {"6"};
  b.keysFor(Action::throttleDown) = {"4"};
  b.keysFor(Action::pause) = {"p", "pause"};
  b.keysFor(Action::fullscreen) = {"f11", "alt+enter"};
  b.keysFor(Action::screenshot) = {"f12", "printscreen"};
  b.keysFor(Action::mute) = {"ctrl+m"};
  // '+' is the shifted '=' on many keyboards: either steps up.
  b.keysFor(Action::speedUp) = {"plus", "="};
  b.keysFor(Action::speedDown) = {"-"};
  // Like the speed keys, only while watching: otherwise the game's own keys.
  b.keysFor(Action::seekBack) = {"left"};
  b.keysFor(Action::seekForward) = {"right"};
  // While watching only: in a game played by hand Enter is the game's own key.
  b.keysFor(Action::takeOver) = {"enter"};
  b.buttonsFor(Action::throttleUp) = {"dpright", "rightshoulder"};
  b.buttonsFor(Action::throttleDown) = {"dpleft", "leftshoulder"};
  b.buttonsFor(Action::pause) = {"y"};
  // The throttle's buttons seek while watching, as the arrows do.
  b.buttonsFor(Action::seekBack) = {"dpleft", "leftshoulder"};
  b.buttonsFor(Action::seekForward) = {"dpright", "rightshoulder"};
  b.buttonsFor(Action::takeOver) = {"a"};
  return b;
}

std::string keyNameProblem(std::string_view name) {
  std::string_view rest = name;
  for (const std::string_view modifier : {"ctrl+", "alt+", "shift+"})
    if (rest.starts_with(modifier) && rest.size() > modifier.size()) rest.remove_prefix(modifier.size());
  if (rest.empty()) return "a key name is empty";
  if (name == "ctrl+c" || name == "ctrl+pause") return "'" + std::string(name) + "' is the break key and stays so";
  const auto known = [](std::string_view key) {
    if (key.size() == 1) {
      const unsigned char c = static_cast<unsigned char>(key[0]);
      return c > ' ' && c < 0x7F && c != '+' && !(c >= 'A' && c <= 'Z');
    }
    return contains(kNamedKeys, key);
  };
  if (known(rest)) return {};
  std::string lower(rest);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower != rest && known(lower)) return "'" + std::string(name) + "' is not a key name (key names are lower case)";
  return "'" + std::string(name) + "' is not a key name";
}

std::string buttonNameProblem(std::string_view name) {
  if (name == "guide") return "'guide' is the break button and stays so";
  if (contains(kButtonNames, name)) return {};
  return "'" + std::string(name) + "' is not a gamepad button";
}

}  // namespace rr
