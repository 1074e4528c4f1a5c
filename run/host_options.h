#pragma once
// What the command line asks of a host.
#include <cstdint>
#include <functional>
#include <string>

#include "run/input_bindings.h"
#include "machine/monitor_colours.h"
#include "machine/virtual_clock.h"

namespace rr {

struct Platform;

// A setting's whole-number values, written once for the command line, the
// settings file and the help.
struct WholeRange {
  long long low, high;
  bool holds(long long value) const { return value >= low && value <= high; }
  std::string text() const { return std::to_string(low) + " to " + std::to_string(high); }
};
// The window's first size, in whole multiples of the picture.
inline constexpr WholeRange kScaleRange{1, 16};

struct HostOptions {
  enum class Mode { automatic, window, terminal, headless } mode = Mode::automatic;
  std::string keysPath;        // headless: the key script ("-" = standard input)
  std::string tracePath;       // "" = no trace; "-" = standard output
  std::string screenshotPath;  // "" = none
  std::string recordPath;      // record the game as a key script
  std::string replayPath;      // play a key script back in real time
  std::int64_t stopAt = VirtualClock::kDefaultStopAt;  // headless time limit in tone units
  std::string videoPath;       // headless: the run as a video (.mp4, .mkv, .gif)
  std::string audioPath;       // headless: the run's sound as a WAV file
  int videoScale = 0;          // .gif: pixels per raster pixel (0 = default)
  int videoFps = 0;            // .gif: frames a second (0 = default)
  std::int64_t videoFrom = 0;  // where the video and sound start, in tone units
  bool squarePixels = false;
  bool integerScale = false;
  bool fullscreen = false;
  int scale = 0;  // 0 = choose from the display
  bool mute = false;
  bool demo = false;
  Monitor colours = Monitor::display;  // how the window and the terminal show the four colours
  bool scanlines = false;              // the window darkens every other line of the picture
  bool pauseOnFocusLoss = true;        // the window pauses a game played by hand when it loses focus
  double speed = 1;                    // replay and demo: game seconds per wall second
  Bindings bindings = defaultBindings();
};

// The game, as the hosts run it.
using GameFunction = std::function<void(Platform&)>;

}  // namespace rr
