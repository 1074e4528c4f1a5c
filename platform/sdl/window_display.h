#pragma once
// The SDL window and its software renderer: shows the raster in the four
// display colours, letterboxed, and reads back what it showed.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_options.h"
#include "platform/screen.h"
#include "platform/sdl/window_layout.h"
#include "platform/sdl/window_scaler.h"

namespace rr {

// Why no display is named, from DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER
// (nullopt: not set), or "" when one is: a set but empty variable names none.
std::string missingDisplayText(std::optional<std::string_view> x11, std::optional<std::string_view> wayland,
                               std::optional<std::string_view> videoDriver);
// The same for this process's environment.
std::string missingDisplayHere();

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

  // What the window shows, as 0xRRGGBB a pixel, row by row: the part of the
  // renderer's output that the window system really shows.
  std::vector<std::uint32_t> readBack(int& width, int& height);

 private:
  // Redraws the texture's rows that the changed raster rows reach.
  bool upload();

  HostOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  PictureLayout layout_{};
  // The window system's own size for the window, asked after a change.
  WindowSize lastOutput_{};
  std::optional<WindowSize> windowSize_;
  bool checkWindowSize_ = true;
  PictureScaler scaler_;
  Raster pixels_{};
  // Raster rows the texture does not show yet (none when top > bottom).
  int staleTop_ = 0;
  int staleBottom_ = kScreenHeight - 1;
};

}  // namespace rr
