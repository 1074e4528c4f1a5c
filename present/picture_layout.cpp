#include "present/picture_layout.h"

#include <algorithm>
#include <utility>

#include "machine/screen.h"

namespace rr {
namespace {

// The picture's height for its 320 columns: 240 on a 4:3 screen.
int shapeHeight(bool squarePixels) { return squarePixels ? kScreenHeight : kScreenWidth * 3 / 4; }

PixelRect centred(int outputWidth, int outputHeight, int w, int h) {
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

// How far a picture of w x h is from the 4:3 shape, as a ratio (1 = exact).
double shapeError(int w, int h) {
  const double ratio = static_cast<double>(w) * 3 / (static_cast<double>(h) * 4);
  return ratio >= 1 ? ratio : 1 / ratio;
}

// Whole factors for columns and rows that fit: square pixels repeat both
// alike; the 4:3 picture takes the pair nearest its shape (rows about 1.2
// times the columns' factor), and of pairs equally near, the largest.
std::pair<int, int> wholeFactors(int W, int H, bool squarePixels) {
  const int mostX = std::max(1, W / kScreenWidth), mostY = std::max(1, H / kScreenHeight);
  if (squarePixels) return {std::min(mostX, mostY), std::min(mostX, mostY)};
  std::pair<int, int> best{1, 1};
  for (int x = 1; x <= mostX; ++x) {
    for (int y = 1; y <= mostY; ++y) {
      const double error = shapeError(kScreenWidth * x, kScreenHeight * y);
      const double bestError = shapeError(kScreenWidth * best.first, kScreenHeight * best.second);
      if (error < bestError - 1e-9 || (error < bestError + 1e-9 && x * y > best.first * best.second)) best = {x, y};
    }
  }
  return best;
}

}  // namespace

WindowSize visibleOutput(WindowSize output, std::optional<WindowSize> window) {
  if (!window || window->w <= 0 || window->h <= 0) return output;
  return {std::min(output.w, window->w), std::min(output.h, window->h)};
}

PictureLayout layoutPicture(int outputWidth, int outputHeight, bool squarePixels, bool integerScale) {
  const int W = std::max(outputWidth, 1);
  const int H = std::max(outputHeight, 1);
  PictureLayout layout;
  if (integerScale) {
    const auto [x, y] = wholeFactors(W, H, squarePixels);
    layout.factorX = x;
    layout.factorY = y;
    layout.picture = centred(W, H, kScreenWidth * x, kScreenHeight * y);
    return layout;
  }
  const long shape = shapeHeight(squarePixels);
  int w = W;
  int h = static_cast<int>((static_cast<long>(W) * shape + kScreenWidth / 2) / kScreenWidth);
  if (h > H) {
    h = H;
    w = static_cast<int>((static_cast<long>(H) * kScreenWidth + shape / 2) / shape);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  layout.picture = centred(W, H, w, h);
  layout.factorX = std::max(1, w / kScreenWidth);
  layout.factorY = std::max(1, h / kScreenHeight);
  layout.smooth = w != kScreenWidth * layout.factorX || h != kScreenHeight * layout.factorY;
  return layout;
}

WindowSize initialWindowSize(int scale, bool squarePixels, int displayWidth, int displayHeight) {
  const int shape = shapeHeight(squarePixels);
  if (scale <= 0) {
    scale = 1;
    while (kScreenWidth * (scale + 1) * 10 <= displayWidth * 9 && shape * (scale + 1) * 10 <= displayHeight * 9)
      ++scale;
  }
  return {kScreenWidth * scale, shape * scale};
}

int fittingScale(int scale, bool squarePixels, int displayWidth, int displayHeight) {
  const int shape = shapeHeight(squarePixels);
  while (scale > 1 && (kScreenWidth * scale > displayWidth || shape * scale > displayHeight)) --scale;
  return scale;
}

}  // namespace rr
