// The window's display: what it says when no display is named, full screen
// on a display without a window manager (Xvfb), where nobody acts on SDL's
// request and the window covers the screen itself, and a scale too large.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/window/display.h"
#include "tests/hosts/window/video_on_xvfb.h"

namespace rr {
namespace {

struct DisplayNames {
  std::optional<std::string_view> x11, wayland, driver;
  const char* text;
};

TEST(MissingDisplay, NamesWhatIsUnsetAndWhatIsEmpty) {
  const auto none = std::nullopt;
  const DisplayNames cases[] = {
      {none, none, none, "no display to show it on (DISPLAY and WAYLAND_DISPLAY are not set; try --terminal)"},
      {"", none, none, "no display to show it on (DISPLAY is empty and WAYLAND_DISPLAY is not set; try --terminal)"},
      {none, "", none, "no display to show it on (DISPLAY is not set and WAYLAND_DISPLAY is empty; try --terminal)"},
      {"", "", "", "no display to show it on (DISPLAY and WAYLAND_DISPLAY are empty; try --terminal)"},
      {":0", none, none, ""},
      {"", "wayland-0", none, ""},
      {none, none, "offscreen", ""},
  };
  for (const DisplayNames& c : cases)
    EXPECT_EQ(missingDisplayText(c.x11, c.wayland, c.driver), c.text)
        << "DISPLAY=" << c.x11.value_or("(unset)") << " WAYLAND_DISPLAY=" << c.wayland.value_or("(unset)");
}

class WindowFullscreen : public test::VideoOnXvfb {
 protected:
  void TearDown() override {
    display_.close();
    VideoOnXvfb::TearDown();
  }
  // A few frames with the events handled, as the host's loop would.
  void settle() {
    for (int i = 0; i < 10; ++i) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
      }
      display_.present();
      SDL_Delay(10);
    }
  }
  // Frames as the host's loop draws them until `done` (a hang guard of 10 s:
  // the X server answers in its own time).
  template <typename Done>
  void settleUntil(Done done) {
    for (int i = 0; i < 100 && !done(); ++i) settle();
  }
  // The lowest row of what the window shows that is not black, or -1.
  int lowestLitRow(int& width, int& height) {
    const auto pixels = display_.readBack(width, height);
    for (int y = height - 1; y >= 0; --y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<std::size_t>(y) * width + x] != 0) return y;
    return -1;
  }

  WindowDisplay display_;
};

TEST_F(WindowFullscreen, FullScreenCoversTheScreenWithoutAWindowManager) {
  RunOptions options;
  options.show.scale = 3;  // 960 x 720 on Xvfb's 1024 x 768 screen
  ASSERT_EQ(display_.open(options), "");
  EXPECT_EQ(display_.notice(), "");
  Raster raster{};
  for (int x = 0; x < kScreenWidth; ++x) raster[static_cast<std::size_t>((kScreenHeight - 1) * kScreenWidth + x)] = 3;
  display_.show(raster);
  // No window manager runs on this server: the window covers the screen
  // itself, and the picture is laid out for what shows, bottom road included.
  const struct {
    const char* when;
    int width, height;
  } steps[] = {{"windowed", 960, 720}, {"in full screen", 1024, 768}, {"back from full screen", 960, 720}};
  for (const auto& step : steps) {
    if (&step != &steps[0]) display_.toggleFullscreen();
    int width = 0, height = 0;
    settleUntil([&] {
      lowestLitRow(width, height);
      return width == step.width && height == step.height;
    });
    EXPECT_EQ(width, step.width) << step.when;
    EXPECT_EQ(height, step.height) << step.when;
    EXPECT_EQ(lowestLitRow(width, height), step.height - 1) << step.when << ": the bottom road is not at the bottom";
  }
}

TEST_F(WindowFullscreen, StartsInFullScreenWithoutAWindowManager) {
  RunOptions options;
  options.show.fullscreen = true;
  ASSERT_EQ(display_.open(options), "");
  int width = 0, height = 0;
  settleUntil([&] {
    lowestLitRow(width, height);
    return width == 1024 && height == 768;
  });
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
}

TEST_F(WindowFullscreen, AScaleLargerThanTheDisplayFitsTheLargestThatFits) {
  RunOptions options;
  options.show.scale = 8;
  ASSERT_EQ(display_.open(options), "");
  EXPECT_EQ(display_.notice(),
            "--scale 8 is larger than the display (1024 x 768): the window takes --scale 3, the largest that fits");
  int width = 0, height = 0;
  SDL_GetWindowSize(display_.window(), &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 720);
}

// What the window shows after many small changes, each sent alone, is what a
// whole redraw shows; in the monitor's colours, with its scan lines.
TEST_F(WindowFullscreen, ChangesSentAloneAddUpToTheWholePicture) {
  RunOptions options;
  options.show.scale = 2;
  options.show.colours = Monitor::green;
  options.show.scanlines = true;
  ASSERT_EQ(display_.open(options), "");
  Raster raster{};
  display_.show(raster);
  settle();
  for (int step = 0; step < 40; ++step) {
    // A block moving right and down, and a line of text-like specks elsewhere.
    for (int y = step * 4; y < step * 4 + 6; ++y)
      for (int x = step * 7; x < step * 7 + 9; ++x)
        raster[static_cast<std::size_t>(y % kScreenHeight) * kScreenWidth + x % kScreenWidth] ^= static_cast<std::uint8_t>(1 + step % 3);
    raster[static_cast<std::size_t>(190) * kScreenWidth + (step * 37) % kScreenWidth] = 2;
    display_.show(raster);
    display_.present();
  }
  int width = 0, height = 0;
  const auto piecewise = display_.readBack(width, height);
  display_.invalidate();
  display_.present();
  int w2 = 0, h2 = 0;
  const auto whole = display_.readBack(w2, h2);
  ASSERT_EQ(width, w2);
  ASSERT_EQ(height, h2);
  ASSERT_FALSE(whole.empty());
  EXPECT_TRUE(piecewise == whole);
  // Green shades only: the display's own cyan and magenta are nowhere.
  for (const std::uint32_t p : whole) {
    ASSERT_NE(p, packRgb(kPalette[1]));
    ASSERT_NE(p, packRgb(kPalette[2]));
  }
}

}  // namespace
}  // namespace rr
