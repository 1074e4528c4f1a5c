#include "hosts/terminal/cell_grid.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

void set(Raster& raster, int x, int y, int colour) { raster[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour); }

TEST(CellGrid, StyleFollowsTheTerminalSize) {
  EXPECT_EQ(styleFor(320, 100), CellStyle::halfBlocks);
  EXPECT_EQ(styleFor(319, 200), CellStyle::braille);
  EXPECT_EQ(styleFor(400, 99), CellStyle::braille);
  EXPECT_EQ(styleFor(160, 50), CellStyle::braille);
  EXPECT_EQ(styleFor(159, 200), std::nullopt);
  EXPECT_EQ(styleFor(300, 49), std::nullopt);
}

TEST(CellGrid, HalfBlocksKeepEveryPixel) {
  Raster raster{};
  // Every pair of colours, top over bottom, along the first cell row.
  for (int x = 0; x < 16; ++x) {
    set(raster, x, 0, x / 4);
    set(raster, x, 1, x % 4);
  }
  set(raster, 319, 199, 2);
  const CellGrid grid = mapRaster(raster, CellStyle::halfBlocks);
  ASSERT_EQ(grid.width, 320);
  ASSERT_EQ(grid.height, 100);
  for (int x = 0; x < 16; ++x) {
    const Cell& cell = grid.at(x, 0);
    EXPECT_EQ(cell.background, x % 4) << x;
    if (x / 4 == x % 4) {
      EXPECT_EQ(cell.glyph, U' ') << x;
    } else {
      EXPECT_EQ(cell.glyph, U'\u2580') << x;
      EXPECT_EQ(cell.foreground, x / 4) << x;
    }
  }
  EXPECT_EQ(grid.at(319, 99), (Cell{U'\u2580', 0, 2}));
}

TEST(CellGrid, BrailleShowsEveryLitPixelInTheMajorityColour) {
  Raster raster{};
  // Cell (0,0): dots 1 (0,0) and 8 (1,3) in cyan, dot 5 (1,1) in white.
  set(raster, 0, 0, 1);
  set(raster, 1, 3, 1);
  set(raster, 1, 1, 3);
  // Cell (1,0): a tie of magenta and white goes to white.
  set(raster, 2, 0, 2);
  set(raster, 3, 2, 3);
  // Cell (159,49): all eight dots.
  for (int y = 196; y < 200; ++y)
    for (int x = 318; x < 320; ++x) set(raster, x, y, 2);
  const CellGrid grid = mapRaster(raster, CellStyle::braille);
  ASSERT_EQ(grid.width, 160);
  ASSERT_EQ(grid.height, 50);
  EXPECT_EQ(grid.at(0, 0), (Cell{char32_t(0x2800 + 0x01 + 0x80 + 0x10), 1, 0}));
  EXPECT_EQ(grid.at(1, 0), (Cell{char32_t(0x2800 + 0x01 + 0x20), 3, 0}));
  EXPECT_EQ(grid.at(159, 49), (Cell{U'\u28FF', 2, 0}));
  EXPECT_EQ(grid.at(2, 0), Cell{});
}

}  // namespace
}  // namespace rr
