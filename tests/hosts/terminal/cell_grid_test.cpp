#include "hosts/terminal/cell_grid.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

void set(Raster& raster, int x, int y, int colour) { raster[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<std::uint8_t>(colour); }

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

TEST(CellGrid, SextantsShowTheLitDotsOverBlackOrTheMostFrequentColour) {
  Raster raster{};
  auto fill = [&](int cell, unsigned pattern, int colour, int rest = 0) {
    for (int i = 0; i < 6; ++i) set(raster, 2 * cell + i % 2, i / 2, pattern >> i & 1 ? colour : rest);
  };
  fill(0, 0b000001, 1);     // the first sextant
  fill(1, 0b010101, 2);     // the left column: an older block
  fill(2, 0b101010, 3);     // the right column
  fill(3, 0b111111, 1);     // all six: the cell's background
  fill(4, 0b010110, 1);     // after the left column's gap
  fill(5, 0b111110, 3);     // the last sextant
  fill(6, 0b000011, 2, 3);  // every dot lit: the rarer colour over the more frequent one
  set(raster, 14, 0, 1);    // cell 7: two colours among black, the more frequent drawn
  set(raster, 15, 1, 3);
  set(raster, 14, 2, 3);
  const CellGrid grid = mapRaster(raster, CellStyle::sextants);
  ASSERT_EQ(grid.width, 160);
  ASSERT_EQ(grid.height, 67);
  EXPECT_EQ(grid.at(0, 0), (Cell{U'\U0001FB00', 1, 0}));
  EXPECT_EQ(grid.at(1, 0), (Cell{U'\u258C', 2, 0}));
  EXPECT_EQ(grid.at(2, 0), (Cell{U'\u2590', 3, 0}));
  EXPECT_EQ(grid.at(3, 0), (Cell{U' ', 1, 1}));
  EXPECT_EQ(grid.at(4, 0), (Cell{char32_t(0x1FB00 + 22 - 2), 1, 0}));
  EXPECT_EQ(grid.at(5, 0), (Cell{U'\U0001FB3B', 3, 0}));
  EXPECT_EQ(grid.at(6, 0), (Cell{U'\U0001FB02', 2, 3}));
  EXPECT_EQ(grid.at(7, 0), (Cell{char32_t(0x1FB00 + 0b011001 - 2), 3, 0}));
  EXPECT_EQ(grid.at(8, 0), Cell{});
  EXPECT_EQ(grid.at(0, 66), Cell{});  // the last row's third dot row lies below the picture
}

TEST(CellGrid, AsciiMarksTheLitHalfOrFillsTheCell) {
  Raster raster{};
  set(raster, 0, 0, 1);                     // top only
  set(raster, 1, 1, 2);                     // bottom only
  set(raster, 2, 0, 3), set(raster, 2, 1, 1);  // both, in two colours
  set(raster, 3, 0, 2), set(raster, 3, 1, 2);  // both, one colour
  const CellGrid grid = mapRaster(raster, CellStyle::ascii);
  ASSERT_EQ(grid.width, 320);
  EXPECT_EQ(grid.at(0, 0), (Cell{U'"', 1, 0}));
  EXPECT_EQ(grid.at(1, 0), (Cell{U'_', 2, 0}));
  EXPECT_EQ(grid.at(2, 0), (Cell{U'"', 3, 1}));
  EXPECT_EQ(grid.at(3, 0), (Cell{U' ', 2, 2}));
  EXPECT_EQ(grid.at(4, 0), Cell{});
}

std::u32string rowText(const CellGrid& grid, int row) {
  std::u32string text;
  for (int column = 0; column < grid.width; ++column) text += grid.at(column, row).glyph;
  return text;
}

TEST(CellGrid, PooledPicturesWriteTheTextInLetters) {
  Screen screen;
  screen.setGraphicsMode();
  screen.moveCursor(2, 15);
  screen.printText("RAMP-RIDER");
  screen.moveCursor(24, 1);
  screen.printText("Press any key ....");
  screen.line(0, 31, 319, 31, 1);
  // 80 x 24 braille: the title keeps its centre, the prompt the left edge,
  // the road its row of dots; no dots are left of the letters.
  const PictureFit small{CellStyle::braille, 80, 24, 160, 96};
  const CellGrid grid = mapRaster(screen.raster(), small);
  const std::u32string title = rowText(grid, 1);
  EXPECT_EQ(title.find(U"RAMP-RIDER"), 33u);
  EXPECT_EQ(grid.at(33, 1), (Cell{U'R', 3, 0}));
  EXPECT_EQ(rowText(grid, 22).find(U"Press any key ...."), 0u);
  for (int column = 0; column < 80; ++column) EXPECT_EQ(grid.at(column, 3).foreground, 1) << column;
  for (const Cell& cell : grid.cells)
    if (cell.foreground == 3) {
      EXPECT_LT(cell.glyph, 0x80u);
    }
  // Every pixel shown: the text stays pixels.
  const CellGrid full = mapRaster(screen.raster(), CellStyle::braille);
  for (const Cell& cell : full.cells) EXPECT_TRUE(cell.glyph == U' ' || cell.glyph >= 0x2800u);
}

}  // namespace
}  // namespace rr
