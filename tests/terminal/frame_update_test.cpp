/*
 * Checks the escape text that turns one cell grid on the terminal into the next. Grids are
 * snapshots of the fixture's raster, so `before` has to be taken ahead of the pixel writes that
 * should show up as changes.
 */
#include "platform/terminal/frame_update.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class FrameUpdate : public testing::Test {
 protected:
  Raster raster{};
  CellGrid grid(CellStyle style = CellStyle::halfBlocks) { return mapRaster(raster, style); }
};

TEST_F(FrameUpdate, UnchangedPictureWritesNothing) {
  raster[1000] = 3;
  const CellGrid before = grid();
  std::string out;
  appendFrameUpdate(out, before, grid(), {5, 7});
  EXPECT_EQ(out, "");
}

TEST_F(FrameUpdate, OnePixelRewritesOneCellAtItsPlace) {
  const CellGrid before = grid();
  raster[3 * kScreenWidth + 10] = 2;  // x 10, y 3: the bottom half of cell (10, 1)
  std::string out;
  appendFrameUpdate(out, before, grid(), {5, 7});
  // The origin is row first and zero-based, while the terminal counts from 1: row 5 + 1 + 1 = 7,
  // column 7 + 10 + 1 = 18. The foreground colours the top pixel, the background the bottom one.
  EXPECT_EQ(out, "\x1b[7;18H\x1b[38;2;0;0;0m\x1b[48;2;255;85;255m\u2580");
}

TEST_F(FrameUpdate, NeighbouringCellsShareOneCursorMoveAndTheirColours) {
  const CellGrid before = grid(CellStyle::braille);
  for (int x = 20; x < 26; ++x) raster[static_cast<std::size_t>(8 * kScreenWidth + x)] = 1;  // three cells in a row
  std::string out;
  appendFrameUpdate(out, before, grid(CellStyle::braille), {0, 0});
  EXPECT_EQ(count(out, "H"), 1u);
  EXPECT_EQ(count(out, "\x1b[38;2;85;255;255m"), 1u);
  // Braille cells are 2 by 4 pixels, so y 8 is a cell's top line and each pair sets both top dots.
  EXPECT_EQ(count(out, "\u2809"), 3u);
}

TEST_F(FrameUpdate, AGridOfAnotherSizeIsWrittenWhole) {
  std::string out;
  appendFrameUpdate(out, CellGrid{}, grid(CellStyle::braille), {0, 0});
  // Cursor and colour sequences hold no spaces, so this counts blank cells.
  EXPECT_EQ(count(out, " "), static_cast<std::size_t>(kBrailleColumns * kBrailleRows));
  EXPECT_EQ(count(out, "H"), static_cast<std::size_t>(kBrailleRows));  // one move a row
}

}  // namespace
}  // namespace rr
