#pragma once
// Where the 320 x 200 picture goes in the window. By default it fills the
// largest 4:3 area (the original screen's shape) and stays sharp: each pixel
// is first repeated a whole number of times, then only the remainder is
// smoothed. Square pixels keep 8:5; integer scaling keeps whole factors only,
// chosen apart for columns and rows to stay as near 4:3 as whole numbers allow.
#include <optional>

namespace rr {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

struct PictureLayout {
  PixelRect picture;     // where the picture lands, centred, the rest black
  int factorX = 1;       // the whole-number repeat of each pixel before smoothing
  int factorY = 1;
  bool smooth = false;   // the repeated picture is smoothed to `picture`'s size
  bool operator==(const PictureLayout&) const = default;
};

PictureLayout layoutPicture(int outputWidth, int outputHeight, bool squarePixels, bool integerScale);

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The part of the renderer's output that is on screen: the window system may
// keep a window smaller than the renderer believes (full screen refused where
// no window manager runs), and then only its top-left part shows.
WindowSize visibleOutput(WindowSize output, std::optional<WindowSize> window);

// The window's first size: `scale` times the picture's shape, or with
// scale 0 the largest whole multiple that fits in 90 % of the usable display.
WindowSize initialWindowSize(int scale, bool squarePixels, int displayWidth, int displayHeight);

// The largest scale up to `scale` whose window fits the display (at least 1;
// 0, "fit the display", stays 0).
int fittingScale(int scale, bool squarePixels, int displayWidth, int displayHeight);

}  // namespace rr
