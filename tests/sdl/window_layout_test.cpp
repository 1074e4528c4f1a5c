// Where the picture goes in the window, and the screenshot names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/sdl/window_layout.h"
#include "platform/sdl/window_screenshot.h"

namespace rr {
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
      // Whole factors only: rows about 1.2 times as tall as the columns are wide.
      {1024, 768, false, true, {{192, 184, 640, 400}, 2, 2, false}},
      {1920, 1080, false, true, {{320, 40, 1280, 1000}, 4, 5, false}},
      {1920, 1080, true, true, {{160, 40, 1600, 1000}, 5, 5, false}},
      // Smaller than the picture: one to one, centred.
      {200, 100, false, true, {{-60, -50, 320, 200}, 1, 1, false}},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(layoutPicture(c.w, c.h, c.square, c.integer), c.expected)
        << c.w << "x" << c.h << (c.square ? " square" : "") << (c.integer ? " integer" : "");
  }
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

TEST(WindowScreenshot, NextFreeNumber) {
  const auto dir = std::filesystem::temp_directory_path() / ("rr-shots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(nextScreenshotPath(dir), dir / "ramp-rider-001.png");
  std::ofstream(dir / "ramp-rider-001.png") << "x";
  std::ofstream(dir / "ramp-rider-003.png") << "x";
  EXPECT_EQ(nextScreenshotPath(dir), dir / "ramp-rider-002.png");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rr
