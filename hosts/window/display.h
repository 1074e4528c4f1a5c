#pragma once
// The SDL window: shows the raster in the monitor's colours, letterboxed,
// drawn into the window's own pixels, and reads back what it showed. Only the
// rows a change reaches are drawn and sent to the display, so riding costs the
// same in a small window as in full screen on a large display.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_options.h"
#include "machine/screen.h"
#include "present/picture_layout.h"
#include "present/picture_scaler.h"
#include "hosts/window/wayland_canvas.h"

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
  std::string open(const RunOptions& options);
  // The window and its pictures go away.
  void close();
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // The picture to show from the next present on.
  void show(const Raster& pixels);
  // Puts on screen what changed since the last present (all of it after a
  // change of size or an invalidate).
  void present();
  // The window's pixels were lost (uncovered, restored): the next present draws everything.
  void invalidate() { everything_ = true; }
  // A line of text over the middle of the picture ("" for none), drawn in the
  // window only: the raster and screenshots never see it.
  void setOverlay(const std::string& text);
  const std::string& overlay() const { return overlay_; }
  // Full screen on and off; where no window manager runs (X11), the window
  // covers the screen itself.
  // A line of text near the foot of the picture ("" for none), drawn as the overlay is.
  void setBriefLine(const std::string& text);
  void toggleFullscreen();
  // What the player should know about the window as opened ("" for nothing):
  // a scale too large for the display, fitted.
  const std::string& notice() const { return notice_; }
  // Adds a hint to the window's title ("RAMP-RIDER: Press a key to leave").
  void setTitleHint(const std::string& hint);

  // What the window shows, as 0xRRGGBB a pixel, row by row: the part of the
  // renderer's output that the window system really shows.
  std::vector<std::uint32_t> readBack(int& width, int& height);

 private:
  // Draws output rows [first, last], columns [firstX, lastX] of the picture
  // into the window's pixels.
  bool draw(int first, int last, int firstX, int lastX);
  // Black around the picture.
  void fillBorders();
  // The overlay and the brief line: black boxes with text in the monitor's
  // brightest colour (shade), drawn over the picture after each present.
  void drawOverlays();
  void drawTextBox(const std::string& text, bool atFoot);
  void markAllStale();
  // The pixels to draw the next present in: the window's own (X11), or the
  // next shared buffer (Wayland). `fresh`: none of it is shown yet.
  SDL_Surface* target(bool& fresh);
  // The rectangles drawn go to the display: at once (X11), or all together
  // when the present ends (Wayland).
  void send(const SDL_Rect* rects, int count);
  // Draws into shared buffers of its own where the display is Wayland.
  void openCanvas();
  // Full screen where no window manager runs; `windowed` is where it goes back.
  void coverScreen(const SDL_Rect& windowed);

  // The raster columns of a row that the window does not show yet.
  struct Span {
    int left = kScreenWidth;
    int right = -1;
    bool empty() const { return left > right; }
  };

  RunOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels (SDL's, or the canvas's buffer on Wayland)
  WaylandCanvas canvas_;
  std::vector<SDL_Rect> damage_;  // what the present changed, for the canvas
  bool directFormat_ = true;        // 0xRRGGBB words: drawn in place
  bool everything_ = true;
  PictureLayout layout_{};
  WindowSize drawnSize_{};
  // The window system's own size for the window, asked after a change.
  WindowSize lastOutput_{};
  std::optional<WindowSize> windowSize_;
  bool checkWindowSize_ = true;
  PictureScaler scaler_;
  std::string overlay_;
  std::string notice_;
  std::string briefLine_;  // the line near the foot of the picture
  int briefTop_ = -1;      // its top in raster rows (-1: not placed yet)
  bool ownFullscreen_ = false;  // covering the screen without SDL's full screen
  SDL_Rect windowed_{};         // where the window was before
  Raster pixels_{};
  std::array<Span, kScreenHeight> stale_{};
  std::vector<SDL_Rect> rects_;  // kept: a present allocates nothing
};

}  // namespace rr
