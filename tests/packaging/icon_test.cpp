// The icon is drawn from the game's own pictures: both appear whole on the
// tile, and every icon size keeps the tile's shape and the display colours.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "game/game_state.h"
#include "packaging/icon.h"

namespace rr {
namespace {

// Whether every coloured pixel of `block` shows in `scene` with `block`'s
// top-left corner somewhere on the scene.
bool showsWhole(const PixelBlock& scene, const PixelBlock& block) {
  for (int top = 0; top + block.height <= scene.height; ++top)
    for (int left = 0; left + block.width <= scene.width; ++left) {
      bool all = true;
      for (int y = 0; y < block.height && all; ++y)
        for (int x = 0; x < block.width && all; ++x)
          all = block.at(x, y) == 0 || scene.at(left + x, top + y) == block.at(x, y);
      if (all) return true;
    }
  return false;
}

TEST(Icon, PictureBlockCutsAPictureToItsColouredPixels) {
  // A 6 x 4 picture in the stored form: 12 bits a row in 2 bytes, coloured at (2,1) and (4,2).
  const std::vector<std::uint8_t> image = {12, 0, 4, 0, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x40, 0x00, 0x00};
  const PixelBlock block = pictureBlock(image);
  ASSERT_EQ(block.width, 3);
  ASSERT_EQ(block.height, 2);
  EXPECT_EQ(block.pixels, (std::vector<std::uint8_t>{3, 0, 0, 0, 0, 1}));
}

TEST(Icon, ShowsTheGamesBusAndRiderWhole) {
  const PixelBlock scene = composeIcon();  // builds the game's pictures first
  ASSERT_EQ(scene.width, kIconSceneSize);
  ASSERT_EQ(scene.height, kIconSceneSize);
  for (const PixelBlock& picture : {pictureBlock(pictures.busImage), pictureBlock(pictures.riderImage2)}) {
    ASSERT_GE(picture.width, 10) << "the game's pictures were not built";
    EXPECT_TRUE(showsWhole(scene, picture)) << "a " << picture.width << "x" << picture.height << " picture";
  }
}

TEST(Icon, EverySizeKeepsTheTileAndTheDisplayColours) {
  const PixelBlock scene = composeIcon();
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const PixelBlock icon = scaleIcon(scene, size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    std::set<std::uint8_t> colours;
    const int corner = size / 8;  // the rounding stays this close to the corners
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        colours.insert(icon.at(x, y));
        const bool nearCorner = (x < corner || x >= size - corner) && (y < corner || y >= size - corner);
        if (!nearCorner) {
          ASSERT_NE(icon.at(x, y), kClearPixel) << "a hole at " << x << "," << y;
        }
      }
    for (const auto [x, y] : std::array<std::array<int, 2>, 4>{{{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}})
      EXPECT_EQ(icon.at(x, y), kClearPixel) << "corner " << x << "," << y;
    EXPECT_EQ(colours, (std::set<std::uint8_t>{0, 1, 2, 3, kClearPixel}));
    if (size % kIconSceneSize == 0) {
      const int k = size / kIconSceneSize;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          if (icon.at(x, y) != kClearPixel) {
            ASSERT_EQ(icon.at(x, y), scene.at(x / k, y / k)) << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace rr
