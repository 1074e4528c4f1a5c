#pragma once
// The window host: the game in an SDL2 window with sound, the keyboard's keys
// and the window's own commands (full screen, mute, screenshots).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/run_options.h"

namespace rr {

// Why this build has no window mode, or "" when it has one (host_null.cpp).
std::string windowMissing();

// Whether SDL can open a video display here (a window system to talk to).
bool displayAvailable();

// Plays the game in a window; answers the exit status (2 when no window opens).
int runWindow(const RunOptions& options, const GameFunction& game);

// What a test sees of the window: every present, read back from the window.
struct WindowFrame {
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  int width = 0;
  int height = 0;
  bool ending = false;  // the game has ended; the window waits for a key or its close button
  std::string overlay;  // the text over the picture ("PAUSED - P goes on"), or ""
  std::string title;    // the window's title
};
struct WindowProbe {
  // Runs on the window's thread after each present (it may push SDL events).
  std::function<void(const WindowFrame&)> presented;
};
int runWindow(const RunOptions& options, const GameFunction& game, const WindowProbe& probe);

}  // namespace rr
