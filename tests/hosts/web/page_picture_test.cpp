// The page's picture: which rectangle it hands on, and its colours.
#include "hosts/web/page_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rr {
namespace {

// The colour of canvas pixel (x, y) as the page gets it.
Rgb rgbAt(const PagePicture& picture, int x, int y) {
  const std::uint8_t* p = picture.rgba() + 4 * (y * picture.width() + x);
  EXPECT_EQ(p[3], 255) << "at " << x << "," << y;
  return {p[0], p[1], p[2]};
}

// Every canvas pixel of raster pixel (x, y)'s block has `colour`.
void expectBlock(const PagePicture& picture, int x, int y, Rgb colour) {
  const int fx = picture.width() / kScreenWidth, fy = picture.height() / kScreenHeight;
  for (int dy = 0; dy < fy; ++dy)
    for (int dx = 0; dx < fx; ++dx) EXPECT_EQ(rgbAt(picture, x * fx + dx, y * fy + dy), colour) << x << "," << y;
}

TEST(PagePicture, TheFirstPictureIsAllOfItInTheDisplayColours) {
  Raster raster{};
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) raster[i] = static_cast<std::uint8_t>(i % 4);
  PagePicture picture;
  EXPECT_EQ(picture.update(raster), (PagePicture::Area{0, kScreenHeight}));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(rgbAt(picture, x, 0), kPalette[x]);
  EXPECT_EQ(rgbAt(picture, kScreenWidth - 1, kScreenHeight - 1), kPalette[3]);
  // An all-black first picture is still handed on whole.
  PagePicture black;
  EXPECT_EQ(black.update(Raster{}), (PagePicture::Area{0, kScreenHeight}));
  EXPECT_EQ(rgbAt(black, 5, 5), kPalette[0]);
}

// Later pictures: the rectangle from the first changed row to the last and
// the leftmost changed column to the rightmost, or nothing.
TEST(PagePicture, LaterPicturesHandOnTheRectangleTheChangesReach) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // (x, y) set to colour 2
    std::optional<PagePicture::Area> area;
  };
  const Case cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"the top row's last pixel", {{kScreenWidth - 1, 0}}, PagePicture::Area{0, 1, kScreenWidth - 1, 1}},
      {"the bottom row's first pixel", {{0, kScreenHeight - 1}}, PagePicture::Area{kScreenHeight - 1, 1, 0, 1}},
      {"two rows apart", {{10, 3}, {300, 150}}, PagePicture::Area{3, 148, 10, 291}},
      {"the right one above", {{300, 3}, {10, 150}}, PagePicture::Area{3, 148, 10, 291}},
      {"mid-word, one row", {{13, 7}, {18, 7}}, PagePicture::Area{7, 1, 13, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raster raster{};
    PagePicture picture;
    picture.update(raster);
    for (auto [x, y] : c.changed) raster[y * kScreenWidth + x] = 2;
    EXPECT_EQ(picture.update(raster), c.area);
    for (auto [x, y] : c.changed) EXPECT_EQ(rgbAt(picture, x, y), kPalette[2]);
    // The same picture again changes nothing; going back changes that rectangle again.
    EXPECT_EQ(picture.update(raster), std::nullopt);
    if (c.area) {
      EXPECT_EQ(picture.update(Raster{}), c.area);
      for (auto [x, y] : c.changed) EXPECT_EQ(rgbAt(picture, x, y), kPalette[0]);
    }
  }
}

// At the canvas's factors each raster pixel is a sharp block; new factors
// draw the whole picture again at once, and a later change its own rows.
TEST(PagePicture, AtTheCanvasFactorsEachPixelIsABlockAndNewFactorsDrawItAll) {
  Raster raster{};
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) raster[i] = static_cast<std::uint8_t>((i + i / kScreenWidth) % 4);
  PagePicture picture;
  EXPECT_FALSE(picture.setFactors(2, 3)) << "no picture yet to draw again";
  EXPECT_EQ(picture.update(raster), (PagePicture::Area{0, kScreenHeight}));
  EXPECT_EQ(picture.width(), 2 * kScreenWidth);
  EXPECT_EQ(picture.height(), 3 * kScreenHeight);
  const std::pair<int, int> probes[] = {{0, 0}, {1, 0}, {0, 1}, {kScreenWidth - 1, kScreenHeight - 1}, {123, 77}};
  for (auto [x, y] : probes) expectBlock(picture, x, y, kPalette[raster[y * kScreenWidth + x] & 3]);

  EXPECT_FALSE(picture.setFactors(2, 3)) << "the same factors change nothing";
  EXPECT_TRUE(picture.setFactors(4, 3));
  for (auto [x, y] : probes) expectBlock(picture, x, y, kPalette[raster[y * kScreenWidth + x] & 3]);

  // A pixel of each of two rows given a new colour: that rectangle comes
  // back, drawn again, and the pixels beside it keep theirs.
  raster[50 * kScreenWidth + 10] = 2;
  raster[51 * kScreenWidth + 10] = 2;
  EXPECT_EQ(picture.update(raster), (PagePicture::Area{50, 2, 10, 1}));
  expectBlock(picture, 10, 50, kPalette[2]);
  expectBlock(picture, 10, 51, kPalette[2]);
  expectBlock(picture, 11, 50, kPalette[raster[50 * kScreenWidth + 11] & 3]);
}

}  // namespace
}  // namespace rr
