/*
 * Checks the screen's drawing, image, text and mode services against the pixels they leave in the
 * raster. Pixel positions count from 0 on a 320 x 200 picture, while text rows and columns count
 * from 1 in 8 x 8 cells, 25 rows of 40. Images pass from capture to putXor as bytes: a four-byte
 * header, then rows packed at two bits a pixel. Services differ in how they treat positions off
 * the screen: some skip or clamp them, others raise an illegal function call, and the tests pin
 * which does what.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "machine/errors.h"
#include "machine/screen.h"
#include "tests/test_support.h"

namespace rr {
namespace {

using Points = std::set<std::pair<int, int>>;

// Collects the pixels whose colour is not 0, so a pixel drawn in colour 0 looks the same as one
// never drawn.
Points litPixels(const Screen& screen) {
  Points out;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.raster()[y * kScreenWidth + x] != 0) out.insert({x, y});
  return out;
}

std::vector<std::uint8_t> captured(Screen& screen, int x1, int y1, int x2, int y2) {
  // Both corners belong to the image, hence the + 1, and abs allows them in either order. Columns
  // 0 to 19 and rows 0 to 20 make 20 x 21 pixels, which need 109 bytes.
  std::vector<std::uint8_t> store(imageBytes(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1));
  screen.capture(x1, y1, x2, y2, store);
  return store;
}

// Passes only if the call raises a ServiceError with this code. A call that returns normally is
// recorded as a failure.
void expectIllegal(auto&& call) {
  try {
    call();
    ADD_FAILURE() << "the call did not fail";
  } catch (const ServiceError& e) {
    EXPECT_EQ(e.code, ErrorCode::illegalFunctionCall);
  }
}

// Pixels halfway between two rows depend on the direction. From (0,0) to (2,1) the middle pixel is
// (1,1), but drawn back from (2,1) it is (1,0): the tie goes away from the starting row.
TEST(ScreenLine, WalksFromTheFirstPoint) {
  const struct {
    int x1, y1, x2, y2;
    Points pixels;
  } cases[] = {
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {5, 5, 5, 5, {{5, 5}}},
      {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
      {7, 2, 7, 5, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
      {-10, 5, 400, 5, {}},  // clamped: the whole row
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.line(c.x1, c.y1, c.x2, c.y2, 1);
    Points expected = c.pixels;
    // The start at -10 marks the clamped case, whose 320 expected pixels are built here instead of
    // being listed.
    if (c.x1 == -10)
      for (int x = 0; x < kScreenWidth; ++x) expected.insert({x, 5});
    EXPECT_EQ(litPixels(screen), expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST(ScreenLine, RampSlopeHasItsTwentyOnePixelsOnlyWhenDrawnFromTheFoot) {
  // The y for each x from 80 to 100. The line climbs 0.75 rows a column, so at x = 82 it is at
  // 188.5 and takes 188, the row farther from the foot. Drawn from the top, such ties fall the
  // other way, which gives the same number of pixels in different places.
  const int rows[21] = {190, 189, 188, 188, 187, 186, 185, 185, 184, 183, 182,
                        182, 181, 180, 179, 179, 178, 177, 176, 176, 175};
  Points expected;
  for (int i = 0; i <= 20; ++i) expected.insert({80 + i, rows[i]});
  Screen up, down;
  up.line(80, 190, 100, 175, 1);
  down.line(100, 175, 80, 190, 1);
  EXPECT_EQ(litPixels(up), expected);
  EXPECT_EQ(litPixels(down).size(), 21u);
  EXPECT_NE(litPixels(down), expected);
}

TEST(ScreenPoints, OffScreenPointsAreSkippedClampedOrMinusOne) {
  Screen screen;
  screen.plot(320, 10, 2);
  screen.plot(-1, 10, 2);
  EXPECT_TRUE(litPixels(screen).empty());
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {320, 0}, {0, -1}, {0, 200}, {-32768, 32767}})
    EXPECT_EQ(screen.pointColour(x, y), -1) << x << "," << y;
  screen.plot(0, 0, 2);
  screen.plot(319, 199, -1);  // -1 stands for colour 3
  EXPECT_EQ(screen.pointColour(0, 0), 2);
  EXPECT_EQ(screen.pointColour(319, 199), 3);

  screen.fillBox(310, 195, 400, 300, 1);  // clamped to the corner
  // Columns 310 to 319 by rows 195 to 199 make 50 pixels, and the one at (0,0) is the extra 1. The
  // pixel at (319,199) lies inside the box and is not counted twice.
  EXPECT_EQ(litPixels(screen).size(), 10u * 5 + 1);
  EXPECT_EQ(screen.pointColour(310, 195), 1);
}

TEST(ScreenCapture, WritesTheImageLayoutAndChecksTheStore) {
  Screen screen;
  screen.plot(1, 1, 3);    // first pixel: the two high bits of the first byte
  screen.plot(4, 1, 2);    // fourth pixel: the two low bits
  screen.plot(5, 1, 1);    // fifth pixel: the high bits of the second byte
  screen.plot(19, 20, 1);  // the last pixel of the last row
  // Six bytes more than the image needs, filled with a pattern so that a write past the end would
  // show.
  std::vector<std::uint8_t> store(110, 0xAA);
  screen.capture(1, 1, 19, 20, store);
  const std::vector<std::uint8_t> header(store.begin(), store.begin() + 4);
  EXPECT_EQ(header, (std::vector<std::uint8_t>{38, 0, 20, 0}));  // widthBits and height, little-endian
  // 0xC2 is 11 00 00 10 in pairs of bits: colour 3, two empty pixels, colour 2.
  EXPECT_EQ(store[4], 0xC2);
  EXPECT_EQ(store[5], 0x40);
  // A row of 38 bits takes 5 whole bytes, so the last row starts at 4 + 19 * 5 = 99. Pixel 18 is
  // the third pixel of that row's fifth byte, which puts colour 1 at 0x04.
  EXPECT_EQ(store[4 + 19 * 5 + 4], 0x04);  // pixel 18 of the last row, then zero padding
  EXPECT_EQ(imageBytes(19, 20), 104);
  EXPECT_EQ(store[104], 0xAA);  // the bytes after the image are not touched

  // One byte too short. The size has to be checked before anything is written, or the pattern
  // would be damaged.
  std::vector<std::uint8_t> small(103, 0x55);
  expectIllegal([&] { screen.capture(1, 1, 19, 20, small); });
  EXPECT_EQ(small, std::vector<std::uint8_t>(103, 0x55));
  // Twenty pixels are exactly 40 bits, again 5 bytes a row, so 21 rows take 4 + 105 bytes.
  EXPECT_EQ(imageBytes(20, 21), 109);
  EXPECT_EQ(imageBytes(20, 20), 104);
}

TEST(ScreenPutXor, FitsWhollyOrFailsWithoutClipping) {
  Screen screen;
  screen.fillBox(0, 0, 19, 20, 1);  // a 20 x 21 image of colour 1
  const auto image = captured(screen, 0, 0, 19, 20);
  screen.clear();
  const struct {
    int x, y;
    bool fits;
  } cases[] = {{300, 0, true}, {301, 0, false}, {0, 179, true}, {0, 180, false}, {-1, 0, false}, {0, -1, false}};
  // The limits follow from the image size: 300 + 20 = 320 and 179 + 21 = 200 just reach the edges.
  for (const auto& c : cases) {
    Screen target;
    if (c.fits) {
      target.putXor(c.x, c.y, image);
      EXPECT_EQ(litPixels(target).size(), 20u * 21) << c.x << "," << c.y;
    } else {
      expectIllegal([&] { target.putXor(c.x, c.y, image); });
      EXPECT_TRUE(litPixels(target).empty()) << c.x << "," << c.y;
    }
  }
  // The header announces 20 x 21 pixels, or 109 bytes, but the span holds only 50.
  expectIllegal([&] { screen.putXor(0, 0, std::span(image).first(50)); });  // a store shorter than its header says
}

TEST(ScreenPutXor, TwiceRestoresAnyScreenAtAnyColumn) {
  // The fixed seed gives the same picture on every run, so a failure can be repeated.
  std::mt19937 random(7);
  Screen screen;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) screen.plot(x, y, static_cast<int>(random() % 4));
  const auto image = captured(screen, 3, 5, 22, 25);  // 20 x 21 of mixed colours
  const Raster before = screen.raster();
  // Eight neighbouring columns cover each of the four pixel positions within a packed byte, twice.
  for (int x = 0; x < 8; ++x) {
    screen.putXor(100 + x, 50, image);
    EXPECT_NE(screen.raster(), before);
    // The shift binds tighter than the xor, so image[4] >> 6 is the image's top left pixel,
    // combined with the colour that was there before.
    EXPECT_EQ(screen.pointColour(100 + x, 50), before[50 * kScreenWidth + 100 + x] ^ image[4] >> 6);
    screen.putXor(100 + x, 50, image);
    EXPECT_EQ(screen.raster(), before) << "at x = " << 100 + x;
  }
}

TEST(ScreenText, CharactersReplaceTheirCellAndTheCursorWraps) {
  Screen screen;
  screen.fillBox(0, 0, 319, 199, 2);
  screen.moveCursor(3, 5);
  screen.printText("A");
  EXPECT_EQ(test::textRow(screen.raster(), 3).substr(4, 1), "A");
  // Row 3, column 5 is the cell with x from 32 to 39 and y from 16 to 23.
  EXPECT_EQ(screen.pointColour(32, 16), 0);  // the cell's background is cleared to 0
  EXPECT_EQ(screen.pointColour(40, 16), 2);  // the next cell is untouched
  EXPECT_EQ(screen.cursorColumn(), 6);

  screen.moveCursor(4, 40);  // printing in column 40 ends the line at once
  screen.printText("Z");
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);

  screen.clear();
  screen.moveCursor(5, 20);  // 30 characters do not fit in the 21 left: a line end first
  screen.printText("abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(test::textRow(screen.raster(), 5), "");
  EXPECT_EQ(test::textRow(screen.raster(), 6), "abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_EQ(screen.cursorColumn(), 31);

  screen.moveCursor(25, 1);  // 18 characters on row 25: no scroll
  screen.printText("Press any key ....");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 19);
  // Still on row 6, which shows that nothing scrolled; a scroll would have moved this text up to
  // row 5.
  EXPECT_EQ(test::textRow(screen.raster(), 6), "abcdefghijklmnopqrstuvwxyz0123");
}

TEST(ScreenText, LineEndsOnRows24And25ScrollRowsOneTo24) {
  for (int row : {24, 25}) {
    Screen screen;
    // One text row is 8 pixels high, so a scroll takes y = 8 to 0 and y = 190 to 182. Row 25
    // starts at y = 192, outside the scrolled area.
    screen.plot(100, 8, 1);      // text row 2: moves up to row 1
    screen.plot(100, 190, 2);    // text row 24: moves up
    screen.plot(100, 195, 3);    // text row 25: stays
    screen.moveCursor(row, 1);
    screen.printLine("X");
    EXPECT_EQ(screen.pointColour(100, 0), 1) << row;
    EXPECT_EQ(screen.pointColour(100, 182), 2) << row;
    EXPECT_EQ(screen.pointColour(100, 190), 0) << row;  // rows 184..191 are cleared
    EXPECT_EQ(screen.pointColour(100, 195), 3) << row;
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
  }
  Screen screen;
  screen.plot(5, 8, 1);
  screen.moveCursor(23, 1);
  screen.printLine("");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.pointColour(5, 8), 1);  // row 23 only moves the cursor
}

TEST(ScreenText, MoveCursorLimits) {
  Screen screen;
  screen.moveCursor(25, 1);
  screen.moveCursor(1, 40);
  for (const auto& cell : std::vector<std::pair<int, int>>{{26, 1}, {0, 1}, {1, 0}, {1, 41}})
    expectIllegal([&] { screen.moveCursor(cell.first, cell.second); });
  // The refused moves leave the cursor where the last valid one put it.
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 40);
}

TEST(ScreenModes, GraphicsTextAndTheGenerationCounter) {
  Screen screen;
  EXPECT_FALSE(screen.graphicsMode());
  screen.setGraphicsMode();
  const auto before = screen.generation();
  screen.pointColour(1, 1);
  EXPECT_EQ(screen.generation(), before);  // reading changes nothing
  screen.plot(1, 1, 1);
  EXPECT_GT(screen.generation(), before);
  screen.setTextMode();
  EXPECT_FALSE(screen.graphicsMode());
  // Changing to text mode clears the raster, but the picture last shown in graphics mode can still
  // be read separately.
  EXPECT_EQ(screen.pointColour(1, 1), 0);
  EXPECT_EQ(screen.lastGraphicsPicture()[1 * kScreenWidth + 1], 1);
}

}  // namespace
}  // namespace rr
