#include "packaging/icon.h"

#include <algorithm>

#include "game/game_state.h"
#include "game/steps.h"
#include "machine/program.h"
#include "machine/virtual_clock.h"

namespace rr {
namespace {

constexpr std::uint8_t kRoadColour = 1;  // the course's roads and ramps are light cyan

PixelBlock blankBlock(int width, int height, std::uint8_t colour) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, colour)};
}

void set(PixelBlock& block, int x, int y, std::uint8_t colour) {
  block.pixels[static_cast<std::size_t>(y) * block.width + x] = colour;
}

// Only the coloured pixels: the pictures' black is the tile showing through.
void paint(PixelBlock& scene, const PixelBlock& block, int left, int top) {
  for (int y = 0; y < block.height; ++y)
    for (int x = 0; x < block.width; ++x)
      if (block.at(x, y) != 0) set(scene, left + x, top + y, block.at(x, y));
}

// The tile's corners are rounded off, as desktop icons are, with a radius of
// an eighth of the icon at every size. Pixel centres in doubled coordinates,
// so the test stays in whole numbers.
bool outsideTile(int x, int y, int size) {
  const int radius = size / 8;
  const int lo = 2 * radius, hi = 2 * (size - radius);
  const int dx = 2 * x + 1 - std::clamp(2 * x + 1, lo, hi), dy = 2 * y + 1 - std::clamp(2 * y + 1, lo, hi);
  return dx * dx + dy * dy > lo * lo;
}

}  // namespace

PixelBlock pictureBlock(std::span<const std::uint8_t> image) {
  Screen screen;
  screen.putXor(0, 0, image);
  const int width = (image[0] | image[1] << 8) / 2, height = image[2] | image[3] << 8;
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (screen.raster()[y * kScreenWidth + x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  PixelBlock block = blankBlock(right - left + 1, bottom - top + 1, 0);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) set(block, x - left, y - top, screen.raster()[y * kScreenWidth + x]);
  return block;
}

PixelBlock composeIcon() {
  // The pictures exactly as the game makes them at its start.
  VirtualClock clock;
  Platform platform(clock);
  buildPictures(platform);
  const PixelBlock bus = pictureBlock(pictures.busImage);
  const PixelBlock rider = pictureBlock(pictures.riderImage2);

  constexpr int n = kIconSceneSize;
  PixelBlock scene = blankBlock(n, n, 0);
  const int road = n - 4;
  for (int x = 2; x < n - 2; ++x) set(scene, x, road, kRoadColour);
  // The ramp the rider took off from: its slope and its post.
  for (int i = 0; i <= 5; ++i) set(scene, 2 + i, road - 1 - i, kRoadColour);
  for (int y = road - 6; y < road; ++y) set(scene, 7, y, kRoadColour);
  // The bus on the road, the rider in the air above it.
  paint(scene, bus, n - 3 - bus.width, road - bus.height);
  paint(scene, rider, 7, 2);
  return scene;
}

PixelBlock scaleIcon(const PixelBlock& scene, int size) {
  PixelBlock icon = blankBlock(size, size, kClearPixel);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (!outsideTile(x, y, size)) set(icon, x, y, scene.at(x * scene.width / size, y * scene.height / size));
  return icon;
}

}  // namespace rr
