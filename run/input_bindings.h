#pragma once
// Which keys and gamepad buttons do the player's own commands. Keys and
// buttons are named in lower case ("6", "p", "f11", "ctrl+m", "alt+enter";
// "dpright", "leftshoulder", "start"), so a settings file can rebind them and
// each host maps the names to its own events. The break key is not here: it
// stays Ctrl+C / Ctrl+Break (and Back+Start or Guide on a gamepad) whatever
// the bindings say, so a game can always be left.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

enum class Action { throttleUp, throttleDown, pause, fullscreen, screenshot, mute, speedUp, speedDown, seekBack, seekForward, takeOver };

inline constexpr std::array<Action, 11> kActions{Action::throttleUp, Action::throttleDown, Action::pause,
                                                 Action::fullscreen, Action::screenshot, Action::mute,
                                                 Action::speedUp,    Action::speedDown,  Action::seekBack,
                                                 Action::seekForward, Action::takeOver};

// "throttle_up", "throttle_down", "pause", "fullscreen", "screenshot", "mute",
// "speed_up", "speed_down", "seek_back", "seek_forward", "take_over".
std::string_view actionName(Action action);
std::optional<Action> actionNamed(std::string_view name);

struct Bindings {
  std::array<std::vector<std::string>, kActions.size()> keys;
  std::array<std::vector<std::string>, kActions.size()> buttons;

  std::vector<std::string>& keysFor(Action a) { return keys[static_cast<std::size_t>(a)]; }
  const std::vector<std::string>& keysFor(Action a) const { return keys[static_cast<std::size_t>(a)]; }
  std::vector<std::string>& buttonsFor(Action a) { return buttons[static_cast<std::size_t>(a)]; }
  const std::vector<std::string>& buttonsFor(Action a) const { return buttons[static_cast<std::size_t>(a)]; }

  // The action a key or button name does, if any, while a game is played by
  // hand or (`watching`) a replay or the demo. A bound list is the whole set
  // for its action: a key that is not in it does not do it.
  std::optional<Action> actionOfKey(std::string_view key, bool watching = false) const;
  std::optional<Action> actionOfButton(std::string_view button, bool watching = false) const;
  // A key (or button) that `action` shares with another action, and that
  // action; one key does one thing (the throttle's in a game played by hand,
  // the seek's while watching: those may share).
  struct Clash {
    std::string name;
    Action other;
  };
  std::optional<Clash> keyClash(Action action) const;
  std::optional<Clash> buttonClash(Action action) const;

  bool operator==(const Bindings&) const = default;
};

// Actions only a game played by hand has (the throttle), and actions only a
// replay or the demo has (the seek, the take-over).
bool playingOnly(Action action);
bool watchingOnly(Action action);

// The keys and buttons as the game ships.
Bindings defaultBindings();

// A key name: optional "ctrl+", "alt+", "shift+" prefixes (in that order),
// then one printable character other than '+' and space, or a named key.
// Answers why a name is not one ("" when it is).
std::string keyNameProblem(std::string_view name);
// The gamepad's buttons, by SDL's game controller names; why a name is not
// one that can be bound ("" when it is).
std::string buttonNameProblem(std::string_view name);

// The named keys (without modifiers), for messages and the hosts.
inline constexpr auto kNamedKeys = std::to_array<std::string_view>({
    "space", "enter", "escape", "tab", "backspace", "pause", "printscreen", "plus", "insert", "delete", "home",
    "end", "pageup", "pagedown", "up", "down", "left", "right", "f1", "f2", "f3",
    "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "kp0",
    "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9", "kpenter"});
inline constexpr auto kButtonNames = std::to_array<std::string_view>({
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"});

}  // namespace rr
