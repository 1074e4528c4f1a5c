#pragma once
// What the command line and the settings file ask of a run, in four records:
// what it reads, what it writes, how it is shown and how input is bound.
// Each host takes what it needs of them; the session takes the files.
#include <cstdint>
#include <functional>
#include <string>

#include "machine/monitor_colours.h"
#include "machine/virtual_clock.h"
#include "media/export/export_request.h"
#include "run/input_bindings.h"

namespace rr {

struct Platform;

// The latest time an option may name: the game's clock counts tone units in
// a double, exact up to 2^53.
inline constexpr std::int64_t kMaxToneUnits = std::int64_t{1} << 53;

// What a run reads: its keys and how they play.
struct RunInputs {
  std::string keysPath;      // headless: the key script ("-" = standard input)
  std::string replayPath;    // real time: a key script played back
  std::string settingsPath;  // the settings file that was read, "" = none: no output may land on it
  bool demo = false;         // the autopilot plays, after the title keys
  std::int64_t stopAt = VirtualClock::kDefaultStopAt;  // headless time limit in tone units
  double speed = 1;          // replay and demo: game seconds per wall second

  // A replay or the demo: the player watches, and the keys seek instead of playing.
  bool watching() const { return demo || !replayPath.empty(); }
};

// What a run writes, each "" when not asked for ("-" = standard output).
struct RunOutputs {
  std::string tracePath;
  std::string screenshotPath;  // the last picture, as a PNG
  std::string recordPath;      // the game as a key script
  ExportRequest exportTo;      // headless: the run as a video and/or a WAV file
};

// How the window and the terminal show and sound the game.
struct Presentation {
  static constexpr int kMaxScale = 16;
  int scale = 0;  // 0 = choose from the display, else 1 to kMaxScale
  bool fullscreen = false;
  bool squarePixels = false;
  bool integerScale = false;
  Monitor colours = Monitor::display;  // how the window and the terminal show the four colours
  bool scanlines = false;              // the window darkens every other line of the picture
  bool mute = false;
};

// How the player's input reaches the game.
struct InputSettings {
  Bindings bindings = defaultBindings();
  bool pauseOnFocusLoss = true;  // the window pauses a game played by hand when it loses focus
};

struct RunOptions {
  RunInputs reads;
  RunOutputs writes;
  Presentation show;
  InputSettings input;
  std::string pageUrl;  // where the page is served, for --share's links ("" = index.html)
};

// The game, as the hosts run it.
using GameFunction = std::function<void(Platform&)>;

}  // namespace rr
