/*
 * Works out sizes and positions for the window without calling SDL. layoutPicture() fits the
 * picture into a given output, either by whole-number factors or as large as its shape allows, and
 * initialWindowSize() picks the size to open with.
 */
#include "platform/sdl/window_layout.h"

#include <algorithm>

#include "platform/screen.h"

namespace rr {
namespace {

// The picture's height for its 320 columns: 240 on a 4:3 screen.
int shapeHeight(bool squarePixels) { return squarePixels ? kScreenHeight : kScreenWidth * 3 / 4; }

// With a picture larger than the output the offsets turn negative, and both sides are cut about
// equally.
PixelRect centred(int outputWidth, int outputHeight, int w, int h) {
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace

PictureLayout layoutPicture(int outputWidth, int outputHeight, bool squarePixels, bool integerScale) {
  const int W = std::max(outputWidth, 1);
  const int H = std::max(outputHeight, 1);
  PictureLayout layout;
  if (integerScale) {
    // Rows repeat about 1.2 times as often as columns for the 4:3 shape.
    auto rowFactor = [&](int n) { return squarePixels ? n : std::max(1, (n * 12 + 5) / 10); };
    int n = 1;
    while (kScreenWidth * (n + 1) <= W && kScreenHeight * rowFactor(n + 1) <= H) ++n;
    layout.factorX = n;
    layout.factorY = rowFactor(n);
    layout.picture = centred(W, H, kScreenWidth * n, kScreenHeight * layout.factorY);
    return layout;
  }
  const long shape = shapeHeight(squarePixels);
  int w = W;
  // Full width first, then full height if that is too tall. In 1000 by 700 with the 4:3 shape, h
  // comes to 750, so h becomes 700 and w 933, with 33 columns free on the left.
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
    // The largest scale within nine tenths of the display: 1024 by 768 with 4:3 gives 2, so 640 by
    // 480, since 960 columns exceed 921.
    while (kScreenWidth * (scale + 1) * 10 <= displayWidth * 9 && shape * (scale + 1) * 10 <= displayHeight * 9)
      ++scale;
  }
  return {kScreenWidth * scale, shape * scale};
}

}  // namespace rr
