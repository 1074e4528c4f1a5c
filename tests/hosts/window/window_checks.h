#pragma once
// What the window tests look for in a window, whatever the display under it:
// the picture read back as the raster's colours, the title and the course,
// the trace's end line; and the game they play.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "game/steps.h"
#include "hosts/window/host.h"
#include "machine/program.h"
#include "present/picture_layout.h"

namespace rr::test::checks {

inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The window read back at the centre of each of the raster's pixels, as
// colour numbers (-1 where the colour is none of the four), for a window
// laid out as `square` pixels at an `integer` scale say.
inline Raster sampleRaster(const WindowFrame& frame, bool& exact, bool square = false, bool integer = false) {
  const PictureLayout layout = layoutPicture(frame.width, frame.height, square, integer);
  const PixelRect& r = layout.picture;
  Raster raster{};
  exact = true;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const int wx = r.x + (2 * x + 1) * r.w / (2 * kScreenWidth);
      const int wy = r.y + (2 * y + 1) * r.h / (2 * kScreenHeight);
      const std::uint32_t p = frame.pixels[static_cast<std::size_t>(wy) * frame.width + wx];
      int colour = -1;
      for (int c = 0; c < 4; ++c)
        if (p == (std::uint32_t{kPalette[c].r} << 16 | std::uint32_t{kPalette[c].g} << 8 | kPalette[c].b)) colour = c;
      if (colour < 0) exact = false;
      raster[static_cast<std::size_t>(y) * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 3);
    }
  return raster;
}

inline bool blank(const Raster& raster) {
  for (auto p : raster)
    if (p != 0) return false;
  return true;
}

inline void pushWindowClose() {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
}

inline std::string lastLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// The title as the platform's own screen draws it.
inline Raster titleLine() {
  Screen screen;
  screen.setGraphicsMode();
  screen.moveCursor(2, 15);
  screen.printLine("RAMP-RIDER");
  return screen.raster();
}

inline void playGame(Platform& p) { runGame(p); }

inline bool courseShown(const Raster& raster) {
  for (int road : {31, 111, 191})
    for (int x = 1; x <= 319; ++x)
      if (raster[static_cast<std::size_t>(road) * kScreenWidth + x] != 1) return false;
  return true;
}

// The trace's end line without its time ("end closed").
inline std::string endLine(const std::filesystem::path& trace) {
  const std::string last = lastLine(trace);
  return last.substr(last.find(' ') + 1);
}

// Runs the window; a window that has not ended by itself after a minute is
// closed, so a fault shows as a failure, not a hung suite. Answers the status
// and whether it had to be closed.
inline int runWatched(const std::function<int()>& runWindowNow, bool& hung) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  hung = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; })) {
      hung = true;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  const int status = runWindowNow();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  watchdog.join();
  return status;
}

}  // namespace rr::test::checks
