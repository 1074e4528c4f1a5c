// The page's picture: which rows it hands on, and their colours.
#include "hosts/web/page_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rr {
namespace {

// The colour of pixel (x, y) as the page gets it, as a palette entry.
Rgb rgbAt(const PagePicture& picture, int x, int y) {
  const std::uint8_t* p = picture.rgba() + 4 * (y * kScreenWidth + x);
  EXPECT_EQ(p[3], 255) << "at " << x << "," << y;
  return {p[0], p[1], p[2]};
}

TEST(PagePicture, TheFirstPictureIsAllRowsInTheDisplayColours) {
  Raster raster{};
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) raster[i] = static_cast<std::uint8_t>(i % 4);
  PagePicture picture;
  EXPECT_EQ(picture.update(raster), (PagePicture::Rows{0, kScreenHeight}));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(rgbAt(picture, x, 0), kPalette[x]);
  EXPECT_EQ(rgbAt(picture, kScreenWidth - 1, kScreenHeight - 1), kPalette[3]);
  // An all-black first picture is still handed on whole.
  PagePicture black;
  EXPECT_EQ(black.update(Raster{}), (PagePicture::Rows{0, kScreenHeight}));
  EXPECT_EQ(rgbAt(black, 5, 5), kPalette[0]);
}

// Later pictures: from the first changed row to the last, or nothing.
TEST(PagePicture, LaterPicturesHandOnTheRowsFromTheFirstChangeToTheLast) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // (x, y) set to colour 2
    std::optional<PagePicture::Rows> rows;
  };
  const Case cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"the top row's last pixel", {{kScreenWidth - 1, 0}}, PagePicture::Rows{0, 1}},
      {"the bottom row's first pixel", {{0, kScreenHeight - 1}}, PagePicture::Rows{kScreenHeight - 1, 1}},
      {"two rows apart", {{10, 3}, {300, 150}}, PagePicture::Rows{3, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Raster raster{};
    PagePicture picture;
    picture.update(raster);
    for (auto [x, y] : c.changed) raster[y * kScreenWidth + x] = 2;
    EXPECT_EQ(picture.update(raster), c.rows);
    for (auto [x, y] : c.changed) EXPECT_EQ(rgbAt(picture, x, y), kPalette[2]);
    // The same picture again changes nothing; going back changes those rows again.
    EXPECT_EQ(picture.update(raster), std::nullopt);
    if (c.rows) {
      EXPECT_EQ(picture.update(Raster{}), c.rows);
      for (auto [x, y] : c.changed) EXPECT_EQ(rgbAt(picture, x, y), kPalette[0]);
    }
  }
}

}  // namespace
}  // namespace rr
