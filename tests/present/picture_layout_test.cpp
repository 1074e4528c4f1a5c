// Where the picture goes in the window or the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "present/picture_layout.h"

namespace rr {

// Readable failures instead of the objects' bytes.
void PrintTo(const PictureLayout& l, std::ostream* out) {
  *out << l.picture.w << "x" << l.picture.h << " at " << l.picture.x << "," << l.picture.y << " factors " << l.factorX
       << "x" << l.factorY << (l.smooth ? " smoothed" : "");
}
void PrintTo(const WindowSize& s, std::ostream* out) { *out << s.w << "x" << s.h; }

namespace {

struct LayoutCase {
  int w, h;
  bool square, integer;
  PictureLayout expected;
};

TEST(WindowLayout, Table) {
  const LayoutCase cases[] = {
      // 4:3, sharp: whole factors first, the remainder smoothed.
      {640, 480, false, false, {{0, 0, 640, 480}, 2, 2, true}},
      {1024, 768, false, false, {{0, 0, 1024, 768}, 3, 3, true}},
      {1600, 1200, false, false, {{0, 0, 1600, 1200}, 5, 6, false}},
      {320, 240, false, false, {{0, 0, 320, 240}, 1, 1, true}},
      // Letterboxed: bars at the sides of a wide window, above and below a tall one.
      {1920, 1080, false, false, {{240, 0, 1440, 1080}, 4, 5, true}},
      {800, 900, false, false, {{0, 150, 800, 600}, 2, 3, true}},
      // Square pixels keep 8:5.
      {640, 400, true, false, {{0, 0, 640, 400}, 2, 2, false}},
      {1920, 1080, true, false, {{96, 0, 1728, 1080}, 5, 5, true}},
      // Whole factors only, the pair nearest 4:3 (rows about 1.2 times the
      // columns' factor), the largest of equally near pairs. In the default
      // 960 x 720 window 3 x 3 (8:5) is nearer 4:3 than 2 x 3 (16:15).
      {960, 720, false, true, {{0, 60, 960, 600}, 3, 3, false}},
      {1024, 768, false, true, {{32, 84, 960, 600}, 3, 3, false}},
      {640, 480, false, true, {{0, 40, 640, 400}, 2, 2, false}},
      {1000, 900, false, true, {{20, 50, 960, 800}, 3, 4, false}},
      {1600, 1200, false, true, {{0, 0, 1600, 1200}, 5, 6, false}},
      {1920, 1080, false, true, {{320, 40, 1280, 1000}, 4, 5, false}},
      {2560, 1440, false, true, {{480, 120, 1600, 1200}, 5, 6, false}},
      {1920, 1080, true, true, {{160, 40, 1600, 1000}, 5, 5, false}},
      // Smaller than the picture: one to one, centred.
      {200, 100, false, true, {{-60, -50, 320, 200}, 1, 1, false}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(layoutPicture(c.w, c.h, c.square, c.integer), c.expected)
        << c.w << "x" << c.h << (c.square ? " square" : "") << (c.integer ? " integer" : "");
  }
}

TEST(WindowLayout, TheVisibleOutputIsWhatTheWindowSystemShows) {
  // Full screen refused where no window manager runs: the renderer believes
  // the screen's size, the window keeps its own.
  EXPECT_EQ(visibleOutput({1024, 768}, WindowSize{960, 720}), (WindowSize{960, 720}));
  EXPECT_EQ(visibleOutput({960, 720}, WindowSize{1024, 768}), (WindowSize{960, 720}));
  EXPECT_EQ(visibleOutput({960, 720}, std::nullopt), (WindowSize{960, 720}));
  EXPECT_EQ(visibleOutput({960, 720}, WindowSize{0, 0}), (WindowSize{960, 720}));
  // Laid out for what shows, the bottom road is not cut off.
  const WindowSize seen = visibleOutput({1024, 768}, WindowSize{960, 720});
  const PictureLayout layout = layoutPicture(seen.w, seen.h, false, false);
  EXPECT_LE(layout.picture.y + layout.picture.h, 720);
  EXPECT_LE(layout.picture.x + layout.picture.w, 960);
}

TEST(WindowLayout, InitialWindowSize) {
  EXPECT_EQ(initialWindowSize(3, false, 100, 100), (WindowSize{960, 720}));
  EXPECT_EQ(initialWindowSize(2, true, 100, 100), (WindowSize{640, 400}));
  EXPECT_EQ(initialWindowSize(0, false, 1024, 768), (WindowSize{640, 480}));
  EXPECT_EQ(initialWindowSize(0, false, 1920, 1050), (WindowSize{960, 720}));
  EXPECT_EQ(initialWindowSize(0, false, 1920, 1170), (WindowSize{1280, 960}));
  EXPECT_EQ(initialWindowSize(0, true, 1920, 1170), (WindowSize{1600, 1000}));
  EXPECT_EQ(initialWindowSize(0, false, 300, 200), (WindowSize{320, 240}));
}

TEST(WindowLayout, AScaleTooLargeForTheDisplayFitsTheLargestThatFits) {
  const struct {
    int scale;
    bool square;
    int w, h, fitted;
  } cases[] = {
      {8, false, 1024, 768, 3},  {3, false, 960, 720, 3}, {3, false, 959, 720, 2}, {4, true, 1280, 800, 4},
      {5, true, 1280, 800, 4},   {5, false, 1920, 1080, 4}, {2, false, 100, 100, 1}, {0, false, 100, 100, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fittingScale(c.scale, c.square, c.w, c.h), c.fitted)
        << "scale " << c.scale << (c.square ? " square" : "") << " on " << c.w << " x " << c.h;
}


}  // namespace
}  // namespace rr
