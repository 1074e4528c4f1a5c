#include "present/pixel_pool.h"

#include <gtest/gtest.h>

#include "machine/screen.h"

namespace rr {
namespace {

// The dots of `picture` that cover pixel (x, y).
std::uint8_t dotOver(const DotPicture& picture, int x, int y) {
  int column = 0, row = 0;
  while (poolStart(column + 1, picture.width, kScreenWidth) <= x) ++column;
  while (poolStart(row + 1, picture.height, kScreenHeight) <= y) ++row;
  return picture.at(column, row);
}

// What the player must see, one pixel wide: a road, a ramp's edge, a rider.
struct Scene {
  Screen screen;
  Scene() {
    screen.setGraphicsMode();
    screen.line(0, 111, 319, 111, 1);   // a road
    screen.line(80, 190, 99, 171, 1);  // a ramp's edge, one pixel a row
    screen.plot(201, 57, 3);           // a rider of one pixel
  }
};

// The sizes the terminal pools to: braille at 80 x 24 and 120 x 40, half
// blocks on a console, sextants, and the odd sizes between.
struct Scale {
  int width, height;
};
class Pooling : public testing::TestWithParam<Scale> {};

TEST_P(Pooling, OnePixelRoadRampAndRiderSurvive) {
  const Scene scene;
  const auto [width, height] = GetParam();
  const DotPicture picture = poolRaster(scene.screen.raster(), width, height);
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  // The road: a whole row of cyan dots, one row only.
  int roadRows = 0;
  for (int row = 0; row < height; ++row) {
    int lit = 0;
    for (int column = 0; column < width; ++column) lit += picture.at(column, row) != 0;
    if (lit == width) ++roadRows;
  }
  EXPECT_EQ(roadRows, 1);
  for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(dotOver(picture, x, 111), 1) << "road at x " << x;
  // The ramp: every dot its pixels fall in is lit.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(dotOver(picture, 80 + i, 190 - i), 1) << "ramp pixel " << i;
  // The rider keeps its colour.
  EXPECT_EQ(dotOver(picture, 201, 57), 3);
  // Nothing else lights up: the dots lit are just those the pixels fall in.
  int lit = 0;
  for (std::uint8_t dot : picture.dots) lit += dot != 0;
  EXPECT_LE(lit, width + 20 + 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, Pooling,
                         testing::Values(Scale{320, 200}, Scale{160, 96}, Scale{240, 160}, Scale{80, 48},
                                         Scale{320, 150}, Scale{160, 72}, Scale{200, 136}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(PoolingColour, MostFrequentLitColourTiesToTheBrighterAndBlackOnlyWhenNothingIsLit) {
  Raster raster{};
  auto set = [&](int x, int y, int colour) { raster[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour); };
  // Pooled 4 x 4 pixels a dot (80 x 50 dots).
  set(0, 0, 1), set(1, 0, 1), set(2, 0, 2);                  // dot (0,0): two cyan over one magenta
  set(4, 0, 1), set(5, 1, 2);                                // dot (1,0): a tie of cyan and magenta
  set(8, 0, 2), set(9, 0, 2), set(10, 0, 3), set(11, 3, 3);  // dot (2,0): a tie of magenta and white
  set(15, 3, 1);                                             // dot (3,0): one cyan pixel among fifteen black
  const DotPicture picture = poolRaster(raster, 80, 50);
  EXPECT_EQ(picture.at(0, 0), 1);
  EXPECT_EQ(picture.at(1, 0), 2);
  EXPECT_EQ(picture.at(2, 0), 3);
  EXPECT_EQ(picture.at(3, 0), 1);
  EXPECT_EQ(picture.at(4, 0), 0);
}

TEST(PoolingSpans, EveryPixelBelongsToExactlyOneDot) {
  for (const int dots : {1, 24, 96, 150, 199, 200}) {
    EXPECT_EQ(poolStart(0, dots, kScreenHeight), 0);
    EXPECT_EQ(poolStart(dots, dots, kScreenHeight), kScreenHeight);
    for (int i = 0; i < dots; ++i) {
      const int size = poolStart(i + 1, dots, kScreenHeight) - poolStart(i, dots, kScreenHeight);
      EXPECT_GE(size, kScreenHeight / dots) << dots << " dots, dot " << i;
      EXPECT_LE(size, kScreenHeight / dots + 1) << dots << " dots, dot " << i;
    }
  }
}

}  // namespace
}  // namespace rr
