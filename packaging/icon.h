#pragma once
// The game's icon: its own bus and rider, as the game draws them, jumping on
// a black tile in the display colours; one scene scaled to every icon size.
#include <cstdint>
#include <span>
#include <vector>

namespace rr {

// A pixel is a display colour 0..3, or kClearPixel where the desktop shows through.
inline constexpr std::uint8_t kClearPixel = 4;
// The scene's own size; the icon sizes are made from it by nearest-neighbour scaling.
inline constexpr int kIconSceneSize = 32;

struct PixelBlock {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A picture in the game's stored form (as Screen::capture makes it), put on a
// cleared screen and cut down to the box around its coloured pixels.
PixelBlock pictureBlock(std::span<const std::uint8_t> image);

// The square scene at kIconSceneSize, from the pictures the game builds at its start.
PixelBlock composeIcon();

// The icon at size x size: `scene` scaled with each pixel taken from the
// nearest one, on a tile with rounded corners.
PixelBlock scaleIcon(const PixelBlock& scene, int size);

}  // namespace rr
