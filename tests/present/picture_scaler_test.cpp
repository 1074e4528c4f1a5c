// The picture's scaling: whole repeats, then the remainder smoothed, and
// partial redraws that match a full one.
#include <gtest/gtest.h>

#include <vector>

#include "present/picture_scaler.h"

namespace rr {
namespace {

using Tap = PictureScaler::Tap;

// Pulls one member out of every tap so that a whole table compares in one line: 0 picks a, 1 picks
// b, any other number the weight.
std::vector<int> column(const std::vector<Tap>& taps, int member) {
  std::vector<int> out;
  for (const Tap& t : taps) out.push_back(member == 0 ? t.a : member == 1 ? t.b : t.weight);
  return out;
}

TEST(WindowScaler, TapsRepeatThenSmooth) {
  // Exact repeats: no blending.
  const auto exact = PictureScaler::taps(3, 2, 6);
  EXPECT_EQ(column(exact, 0), (std::vector<int>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(column(exact, 2), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  // 2 rows repeated to 4, stretched to 5: only the output row across the
  // boundary blends, half and half.
  const auto stretched = PictureScaler::taps(2, 2, 5);
  EXPECT_EQ(column(stretched, 0), (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(column(stretched, 1), (std::vector<int>{0, 0, 1, 1, 1}));
  // Output 2 is centred at 2.5 * 4 / 5 = 2.0 in the four repeated rows, just where source row 0
  // gives way to row 1, hence 128, half of 256. Its neighbours fall within one source row and keep
  // weight 0.
  EXPECT_EQ(column(stretched, 2), (std::vector<int>{0, 0, 128, 0, 0}));
  // 200 rows to the 4:3 picture's 480: every source row is reached, in order.
  const auto rows = PictureScaler::taps(200, 2, 480);
  ASSERT_EQ(rows.size(), 480u);
  EXPECT_EQ(rows.front().a, 0);
  EXPECT_EQ(rows.back().a, 199);
  // Equal neighbours are expected, since 480 outputs share 200 rows; only a step backwards fails.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].a, rows[i].a);
}

// Repaints just the changed part of an old picture and expects the same pixels as a full draw of
// the new one. This holds only if outputRows and outputColumns take in every output pixel the
// change reaches, blended edges included.
TEST(WindowScaler, PartialRedrawMatchesFullDraw) {
  // The first layout stretches rows only (400 to 480), the second both ways (1280 to 1440 and 1000
  // to 1080), and the third is an exact repeat.
  for (const PictureLayout& layout : {PictureLayout{{0, 0, 640, 480}, 2, 2, true},
                                      PictureLayout{{0, 0, 1440, 1080}, 4, 5, true},
                                      PictureLayout{{0, 0, 960, 600}, 3, 3, false}}) {
    PictureScaler scaler;
    scaler.setLayout(layout);
    const int w = scaler.width(), h = scaler.height();
    ASSERT_EQ(w, layout.picture.w);
    ASSERT_EQ(h, layout.picture.h);
    Raster before{}, after{};
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(i * 7 % 5 % 4);
    after = before;
    // The exclusive or with 3 swaps 0 with 3 and 1 with 2, so every pixel of the box changes and
    // stays a valid colour. The box must match the ranges asked for below: rows 50 to 70, columns
    // 100 to 119.
    for (int y = 50; y <= 70; ++y)
      for (int x = 100; x < 120; ++x) after[static_cast<std::size_t>(y) * kScreenWidth + x] ^= 3;

    std::vector<std::uint32_t> full(static_cast<std::size_t>(w) * h), partial(full.size());
    scaler.draw(after, 0, h - 1, full.data(), w);
    scaler.draw(before, 0, h - 1, partial.data(), w);
    // Only the rectangle the change reaches: its rows, and its columns.
    std::vector<std::uint32_t> rectangle = partial;
    // Starts as an empty range, so a call that sets nothing fails the assertion before anything is
    // drawn.
    int first = 0, last = -1;
    scaler.outputRows(50, 70, first, last);
    ASSERT_LE(first, last);
    // The target pointer is where the first redrawn row goes, not the top of the picture; the last
    // argument is the distance between rows in pixels.
    scaler.draw(after, first, last, partial.data() + static_cast<std::size_t>(first) * w, w);
    EXPECT_TRUE(full == partial) << layout.picture.w << "x" << layout.picture.h;
    int firstX = 0, lastX = -1;
    scaler.outputColumns(100, 119, firstX, lastX);
    ASSERT_LE(firstX, lastX);
    // At 640 wide, 20 raster pixels become about 40 output pixels, under the limit of 64.
    EXPECT_LT(lastX - firstX + 1, w / 10) << "a change 20 pixels wide redraws most of the row";
    // The pointer now also skips firstX columns, while the row distance stays the full width w.
    scaler.draw(after, first, last, firstX, lastX, rectangle.data() + static_cast<std::size_t>(first) * w + firstX, w);
    EXPECT_TRUE(full == rectangle) << layout.picture.w << "x" << layout.picture.h << " by rectangle";
  }
}

// The scaler keeps its row buffers from draw to draw: a narrow redraw, then
// a whole picture, then a larger window must each come out as a fresh
// scaler draws them.
TEST(WindowScaler, KeptBuffersFollowEachDrawsWidth) {
  Raster raster{};
  for (std::size_t i = 0; i < raster.size(); ++i) raster[i] = static_cast<std::uint8_t>(i * 13 % 7 % 4);
  auto fullDraw = [&raster](const PictureScaler& scaler) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width()) * scaler.height());
    scaler.draw(raster, 0, scaler.height() - 1, out.data(), scaler.width());
    return out;
  };
  PictureScaler kept;
  kept.setLayout({{0, 0, 640, 480}, 2, 2, true});
  std::vector<std::uint32_t> narrow(40 * 3);
  // Three rows of 40 pixels packed tightly, so the row distance is 40 here. This must come before
  // the wide draws, to leave the kept scaler last used at a narrow width.
  kept.draw(raster, 0, 2, 0, 39, narrow.data(), 40);
  // The sizes go up to 2880 and back down to 960 without smoothing, so leftovers from a larger
  // draw would show as well.
  for (const PictureLayout& layout : {PictureLayout{{0, 0, 640, 480}, 2, 2, true},
                                      PictureLayout{{0, 0, 2880, 2160}, 9, 10, true},
                                      PictureLayout{{0, 0, 960, 600}, 3, 3, false}}) {
    kept.setLayout(layout);
    PictureScaler fresh;
    fresh.setLayout(layout);
    EXPECT_TRUE(fullDraw(kept) == fullDraw(fresh)) << layout.picture.w << "x" << layout.picture.h;
  }
}

TEST(WindowScaler, MonitorColoursAndScanLines) {
  Raster raster{};
  for (std::size_t i = 0; i < raster.size(); ++i) raster[i] = static_cast<std::uint8_t>(i % 4);
  const struct {
    const char* name;
    PictureLayout layout;
    Monitor monitor;
    bool scanlines;
    bool darkRows;  // every other output row darker
  } cases[] = {
      {"amber, no scan lines", {{0, 0, 640, 400}, 2, 2, false}, Monitor::amber, false, false},
      {"green with scan lines", {{0, 0, 640, 400}, 2, 2, false}, Monitor::green, true, true},
      {"scan lines need two rows a raster row", {{0, 0, 320, 200}, 1, 1, false}, Monitor::display, true, false},
  };
  for (const auto& c : cases) {
    PictureScaler scaler;
    scaler.setLayout(c.layout);
    scaler.setPalette(paletteOf(c.monitor));
    scaler.setScanlines(c.scanlines);
    const int w = scaler.width(), h = scaler.height();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
    scaler.draw(raster, 0, h - 1, out.data(), w);
    // These layouts are exact repeats, so dividing an output position by the factor gives its
    // raster pixel.
    const int fx = w / kScreenWidth, fy = h / kScreenHeight;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t lit = packRgb(paletteOf(c.monitor)[raster[static_cast<std::size_t>(y / fy) * kScreenWidth + x / fx]]);
        // Three quarters of the brightness, as a half plus a quarter of each channel. The masks
        // drop bits shifted in from the channel above: 0xFF gives 0x7F + 0x3F = 0xBE.
        const std::uint32_t dark = (lit >> 1 & 0x7F7F7Fu) + (lit >> 2 & 0x3F3F3Fu);
        // With two output rows to a raster row, the odd one is darkened and the even one keeps the
        // full colour.
        const std::uint32_t expected = c.darkRows && (y & 1) ? dark : lit;
        ASSERT_EQ(out[static_cast<std::size_t>(y) * w + x], expected) << c.name << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace rr
