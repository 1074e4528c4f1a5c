#pragma once
// Which keys and gamepad buttons do the player's own commands. Keys and
// buttons are named in lower case ("6", "p", "f11", "ctrl+m", "alt+enter";
// "dpright", "leftshoulder", "start"), so a settings file can rebind them and
// each host maps the names to its own events. The break key is not here: it
// stays Ctrl+C / Ctrl+Break (and Back+Start or Guide on a gamepad) whatever
// the bindings say, so a game can always be left.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

// The player's own commands. Adding one is its name here, its row in
// kActionTable below, and what it does (Controls::act, or the host's own for a
// host action).
enum class Action { throttleUp, throttleDown, pause, fullscreen, screenshot, mute, speedUp, speedDown, seekBack, seekForward, takeOver };

// When an action acts: in a game played by hand, while watching a replay or
// the demo, or in both. A key may do one playing and one watching action.
enum class ActsWhen : std::uint8_t { playing, watching, both };

// One action: everything the settings, the documents, the bindings and the
// page know of it.
struct ActionRow {
  Action action;
  std::string_view name;                    // its name in the settings: "throttle_up"
  std::array<std::string_view, 2> keys;     // its keys as the game ships ("" for none)
  std::array<std::string_view, 2> buttons;  // its gamepad buttons as the game ships
  ActsWhen when;
  std::string_view help;                    // what it does, for --help, the manual page and the README
  std::string_view pageButton{};            // its button on the page, or "" for none
  char gameKey = 0;                         // the key it gives the game (the throttle's), or 0
};

inline constexpr std::array kActionTable{
    ActionRow{Action::throttleUp, "throttle_up", {"6"}, {"dpright", "rightshoulder"}, ActsWhen::playing,
              "throttle up one notch (top row or keypad)", "", '6'},
    ActionRow{Action::throttleDown, "throttle_down", {"4"}, {"dpleft", "leftshoulder"}, ActsWhen::playing,
              "throttle down one notch", "", '4'},
    ActionRow{Action::pause, "pause", {"p", "pause"}, {"y"}, ActsWhen::both,
              "pause and go on (window, terminal, page): the game's clock stands still and the sound stops",
              "Pause"},
    ActionRow{Action::fullscreen, "fullscreen", {"f11", "alt+enter"}, {}, ActsWhen::both,
              "full screen on and off (window, page)", "Full screen"},
    ActionRow{Action::screenshot, "screenshot", {"f12", "printscreen"}, {}, ActsWhen::both,
              "save a numbered screenshot, ramp-rider-001.png and on, in the current folder (window; the page "
              "saves the picture)",
              "Save picture"},
    ActionRow{Action::mute, "mute", {"ctrl+m"}, {}, ActsWhen::both, "sound off and on (window, page; --mute anywhere)", "Mute"},
    // '+' is the shifted '=' on many keyboards: either steps up.
    ActionRow{Action::speedUp, "speed_up", {"plus", "="}, {}, ActsWhen::watching,
              "faster: 0.5, 1, 2, 4, 8 times (the sound only at 1)"},
    ActionRow{Action::speedDown, "speed_down", {"-"}, {}, ActsWhen::watching, "slower"},
    // The throttle's keys and buttons seek while watching.
    ActionRow{Action::seekBack, "seek_back", {"left"}, {"dpleft", "leftshoulder"}, ActsWhen::watching,
              "10 s of the game's time back, at once, to the start at most (a --trace or --record written "
              "meanwhile holds the run as watched straight through, a headless run's bytes)"},
    ActionRow{Action::seekForward, "seek_forward", {"right"}, {"dpright", "rightshoulder"}, ActsWhen::watching,
              "10 s of the game's time forward, at once, no further than the replay's last key"},
    // While watching only: in a game played by hand Enter and A are the game's own keys.
    ActionRow{Action::takeOver, "take_over", {"enter"}, {"a"}, ActsWhen::watching,
              "take the game over there: it goes on from that state with your keys, at 1x"},
};

// Every action, in the table's order (the enum's).
inline constexpr auto kActions = [] {
  std::array<Action, kActionTable.size()> actions{};
  for (std::size_t i = 0; i < actions.size(); ++i) actions[i] = kActionTable[i].action;
  return actions;
}();
static_assert([] {
  for (std::size_t i = 0; i < kActionTable.size(); ++i)
    if (static_cast<std::size_t>(kActionTable[i].action) != i) return false;
  return true;
}(), "kActionTable holds every action once, in the enum's order");

constexpr const ActionRow& actionRow(Action action) { return kActionTable[static_cast<std::size_t>(action)]; }
constexpr std::string_view actionName(Action action) { return actionRow(action).name; }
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
// replay or the demo has (the speed, the seek, the take-over).
constexpr bool playingOnly(Action action) { return actionRow(action).when == ActsWhen::playing; }
constexpr bool watchingOnly(Action action) { return actionRow(action).when == ActsWhen::watching; }

// The keys and buttons as the game ships.
Bindings defaultBindings();

// A key name as the bindings hold it (machine/key_names.h): "" and the name
// made canonical in `out`, or why it is not one.
std::string keyNameProblem(std::string_view name, std::string* out = nullptr);
// The gamepad's buttons, by SDL's game controller names; why a name is not
// one that can be bound ("" when it is).
std::string buttonNameProblem(std::string_view name);

// How a button reads in the documents: "A", "d-pad right", "left shoulder".
std::string buttonLabel(std::string_view name);
// How an action reads in the documents: "throttle up".
std::string actionLabel(Action action);

inline constexpr auto kButtonNames = std::to_array<std::string_view>({
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"});

}  // namespace rr
