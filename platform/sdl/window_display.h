#pragma once
// The SDL window and its software renderer: shows the raster in the four
// display colours, letterboxed, and reads back what it showed.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_options.h"
#include "platform/screen.h"
#include "platform/sdl/window_layout.h"

namespace rr {

class WindowDisplay {
 public:
  WindowDisplay() = default;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;
  ~WindowDisplay() { close(); }

  // Creates the window (SDL video must be up); answers an error text.
  std::string open(const HostOptions& options);
  // The window and its pictures go away.
  void close();
  bool isOpen() const { return window_ != nullptr; }

  // The picture to show from the next present on.
  void show(const Raster& pixels);
  // Draws the picture at the window's current size and puts it on screen.
  void present();
  void toggleFullscreen();

  // What the window shows, as 0xRRGGBB a pixel, row by row.
  std::vector<std::uint32_t> readBack(int& width, int& height);

 private:
  // Repeats every pixel factorX x factorY times into the texture.
  bool upload();

  HostOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PictureLayout layout_{};
  Raster pixels_{};
  bool stale_ = true;  // the texture does not hold pixels_ yet
};

}  // namespace rr
