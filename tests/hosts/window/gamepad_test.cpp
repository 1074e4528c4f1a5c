// The gamepad: its rules button by button, then a whole game played with a
// virtual pad (SDL's virtual joystick) in a window on SDL's dummy video
// driver, plugged in during the title, unplugged and plugged again during the
// ride; its recording is the key script the keyboard would have made, and
// replays headless call for call.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/steps.h"
#include "hosts/headless/host.h"
#include "machine/program.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/host.h"
#include "tests/hosts/window/pushed_input.h"

namespace rr {
namespace {

struct Press {
  int pad;
  const char* button;
  bool down;
  PadAction expected;  // for a button going down
};

PadAction key(char c) { return {PadAction::Kind::key, Key::character(static_cast<unsigned char>(c))}; }
PadAction command(Action a) { return {PadAction::Kind::command, Key::character(' '), a}; }
const PadAction kBreak{PadAction::Kind::breakKey};
const PadAction kNothing{};

TEST(PadRules, ButtonsGiveTheKeysTheBreakAndTheCommands) {
  const struct {
    const char* name;
    std::vector<Press> presses;
  } cases[] = {
      {"throttle", {{0, "dpright", true, command(Action::throttleUp)}, {0, "rightshoulder", true, command(Action::throttleUp)},
                    {0, "dpleft", true, command(Action::throttleDown)}, {0, "leftshoulder", true, command(Action::throttleDown)}}},
      {"title keys", {{0, "a", true, key(' ')}, {0, "start", true, key(' ')}}},
      {"guide breaks", {{0, "guide", true, kBreak}}},
      {"back then start", {{0, "back", true, kNothing}, {0, "start", true, kBreak}}},
      {"start then back", {{0, "start", true, key(' ')}, {0, "back", true, kBreak}}},
      {"back released first", {{0, "back", true, kNothing}, {0, "back", false, {}}, {0, "start", true, key(' ')}}},
      // The chord is one pad's: two players' halves make no break.
      {"two pads", {{0, "back", true, kNothing}, {1, "start", true, key(' ')}}},
      {"pause by default", {{0, "y", true, command(Action::pause)}}},
      {"unbound buttons", {{0, "b", true, kNothing}, {0, "dpup", true, kNothing}, {0, "leftstick", true, kNothing}}},
  };
  for (const auto& c : cases) {
    PadRules rules(defaultBindings());
    for (const Press& p : c.presses) {
      if (p.down) EXPECT_EQ(rules.down(p.pad, p.button), p.expected) << c.name << ": " << p.button;
      else rules.up(p.pad, p.button);
    }
  }
}

TEST(PadRules, BindingsMoveTheThrottleAndCommandsButNotTheBreak) {
  Bindings b = defaultBindings();
  b.buttonsFor(Action::throttleUp) = {"a"};
  b.buttonsFor(Action::throttleDown) = {"b"};
  b.buttonsFor(Action::screenshot) = {"dpright"};
  b.buttonsFor(Action::mute) = {"back"};
  PadRules rules(b);
  EXPECT_EQ(rules.down(0, "a"), command(Action::throttleUp));  // bound: no longer the title key
  EXPECT_EQ(rules.down(0, "b"), command(Action::throttleDown));
  EXPECT_EQ(rules.down(0, "dpright"), command(Action::screenshot));
  EXPECT_EQ(rules.down(0, "dpleft"), kNothing);
  EXPECT_EQ(rules.down(0, "back"), command(Action::mute));
  EXPECT_EQ(rules.down(0, "start"), kBreak);  // Back and Start stay the break
}

// Watching a replay or the demo, the throttle's buttons seek, and a seek
// bound to other buttons moves there; the title keys and the break stay.
TEST(PadRules, WatchingTheBoundButtonsSeek) {
  PadRules watching(defaultBindings(), true);
  EXPECT_EQ(watching.down(0, "dpleft"), command(Action::seekBack));
  EXPECT_EQ(watching.down(0, "rightshoulder"), command(Action::seekForward));
  // A takes the game over while watching; played by hand it is the game's key.
  EXPECT_EQ(watching.down(0, "a"), command(Action::takeOver));
  EXPECT_EQ(PadRules(defaultBindings()).down(0, "a"), key(' '));
  EXPECT_EQ(watching.down(0, "guide"), kBreak);

  Bindings b = defaultBindings();
  b.buttonsFor(Action::seekBack) = {"x"};
  b.buttonsFor(Action::seekForward) = {"b"};
  PadRules moved(b, true);
  EXPECT_EQ(moved.down(0, "x"), command(Action::seekBack));
  EXPECT_EQ(moved.down(0, "b"), command(Action::seekForward));
  EXPECT_EQ(moved.down(0, "dpleft"), kNothing);  // the throttle's, not the game's while watching
  EXPECT_EQ(PadRules(b).down(0, "x"), kNothing);  // played by hand there is nothing to seek
}

TEST(PadRules, AnUnpluggedPadsButtonsAreUp) {
  PadRules rules(defaultBindings());
  rules.down(3, "back");
  rules.removed(3);
  EXPECT_EQ(rules.down(3, "start"), key(' '));
}

// The game played with a virtual pad, driven from the window's presents.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"})
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const std::string stem = (std::filesystem::temp_directory_path() / ("rr-pad-" + std::to_string(::getpid()))).string();
    keys_ = stem + ".keys";
    windowTrace_ = stem + "-window.trace";
    replayTrace_ = stem + "-replay.trace";
  }
  void TearDown() override {
    for (const auto& path : {keys_, windowTrace_, replayTrace_}) std::filesystem::remove(path);
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"})
      ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }

  std::vector<std::pair<std::string, std::string>> saved_;
  std::filesystem::path keys_, windowTrace_, replayTrace_;
};

// One virtual game controller, plugged in and out.
class Pad {
 public:
  bool plug() {
    const int index = test::attachVirtualPad("test pad");
    if (index < 0) return false;
    joystick_ = SDL_JoystickOpen(index);
    return joystick_ != nullptr;
  }
  void unplug() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  // The window opened it as a game controller.
  bool opened() const { return joystick_ && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_)); }
  void set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void tap(SDL_GameControllerButton button) {
    set(button, true);
    set(button, false);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// The keys of a recording, without their times.
std::vector<std::string> recordedKeys(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(line.find(' ') + 1));
  return keys;
}

std::vector<std::string> calls(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(line.find(' ') + 1));
  return out;
}

TEST_F(VirtualPad, AGamePlayedWithThePadRecordsTheKeysAndReplaysCallForCall) {
  RunOptions options;
  options.show.scale = 1;
  options.show.mute = true;
  options.writes.recordPath = keys_.string();
  options.writes.tracePath = windowTrace_.string();
  Pad pad;
  // Each step waits for its moment (a number of new pictures, the game's
  // frames), acts, and asks for another present.
  int step = 0;
  int presents = 0;
  int pictures = 0;  // new pictures since the last step
  Uint64 heldSince = 0;
  std::vector<std::uint32_t> last;
  const auto next = [&] { ++step, pictures = 0; };
  const int status = runWindow(options, [](Platform& p) { runGame(p); }, WindowProbe{[&](const WindowFrame& frame) {
    ++presents;
    if (frame.pixels != last) ++pictures, last = frame.pixels;
    switch (step) {
      case 0: ASSERT_TRUE(pad.plug()) << SDL_GetError(); next(); break;   // the first title: plugged in now
      case 1: if (pad.opened()) pad.tap(SDL_CONTROLLER_BUTTON_A), next(); break;
      case 2: if (pictures >= 1) pad.tap(SDL_CONTROLLER_BUTTON_START), next(); break;  // the second title
      // Riding: a notch up from each throttle button, a frame or more apart.
      case 3: if (pictures >= 20) pad.tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), next(); break;
      case 4: if (pictures >= 3) pad.tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), next(); break;
      // Held, the button repeats like a key: after half a second, ten a second.
      case 5: if (pictures >= 3) pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), heldSince = SDL_GetTicks64(), next(); break;
      case 6: if (SDL_GetTicks64() - heldSince >= 750) pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), next(); break;
      case 7: if (pictures >= 3) pad.unplug(), next(); break;
      case 8: ASSERT_TRUE(pad.plug()) << SDL_GetError(); next(); break;
      case 9: if (pad.opened()) pad.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT), next(); break;
      case 10:
        if (pictures < 3) break;
        pad.set(SDL_CONTROLLER_BUTTON_BACK, true);
        pad.set(SDL_CONTROLLER_BUTTON_START, true);  // the break, from Back and Start together
        pad.set(SDL_CONTROLLER_BUTTON_START, false);
        pad.set(SDL_CONTROLLER_BUTTON_BACK, false);
        next();
        break;
      case 11: if (frame.ending) pad.tap(SDL_CONTROLLER_BUTTON_A), next(); break;  // leaves the report
      default: break;
    }
    if (presents > 2000000) FAIL() << "stuck at step " << step;
    test::pushExposed();
  }});
  EXPECT_EQ(step, 12);
  EXPECT_EQ(status, 0);
  // The held button: its press and at least two repeats (more if the game took them).
  std::vector<std::string> keys = recordedKeys(keys_);
  const auto sixes = std::count(keys.begin(), keys.end(), "6");
  EXPECT_GE(sixes, 5) << "the held button did not repeat";
  keys.erase(std::remove(keys.begin(), keys.end(), "6"), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"space", "space", "4", "break"}));

  RunOptions replay;
  replay.reads.keysPath = keys_.string();
  replay.writes.tracePath = replayTrace_.string();
  std::ostringstream errors;
  EXPECT_EQ(runHeadless(replay, [](Platform& p) { runGame(p); }, errors), 0) << errors.str();
  const auto windowCalls = calls(windowTrace_);
  EXPECT_EQ(windowCalls, calls(replayTrace_));
  EXPECT_TRUE(!windowCalls.empty() && windowCalls.back() == "end break") << (windowCalls.empty() ? "" : windowCalls.back());
}

}  // namespace
}  // namespace rr
