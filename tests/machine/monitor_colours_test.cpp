#include "machine/monitor_colours.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rr {
namespace {

double luminance(const Rgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

TEST(MonitorColours, NamesReadBackAndUnknownNamesAreRefused) {
  for (const std::string_view name : monitorNames()) {
    const auto monitor = monitorNamed(name);
    ASSERT_TRUE(monitor) << name;
    EXPECT_EQ(monitorName(*monitor), name);
  }
  for (const char* bad : {"", "Green", "colour", "display "}) EXPECT_FALSE(monitorNamed(bad)) << bad;
}

TEST(MonitorColours, TheDisplayShowsTheGamesOwnColours) { EXPECT_EQ(paletteOf(Monitor::display), kPalette); }

TEST(MonitorColours, AMonochromeMonitorShowsFourShadesOfOnePhosphorInTheDisplaysBrightnessOrder) {
  // The display colours' brightness order: which colour is darkest, and so on.
  std::array<int, 4> order{0, 1, 2, 3};
  std::sort(order.begin(), order.end(), [](int a, int b) { return luminance(kPalette[a]) < luminance(kPalette[b]); });
  for (const Monitor monitor : {Monitor::green, Monitor::amber, Monitor::white}) {
    const Palette& p = paletteOf(monitor);
    const Rgb& full = p[3];
    EXPECT_EQ(p[0], (Rgb{0, 0, 0})) << monitorName(monitor);
    for (int i = 1; i < 4; ++i) {
      // One hue: every shade is the brightest one dimmed (to within rounding).
      const double k = luminance(p[order[i]]) / luminance(full);
      EXPECT_NEAR(p[order[i]].r, full.r * k, 1.5) << monitorName(monitor) << " colour " << order[i];
      EXPECT_NEAR(p[order[i]].g, full.g * k, 1.5) << monitorName(monitor) << " colour " << order[i];
      EXPECT_NEAR(p[order[i]].b, full.b * k, 1.5) << monitorName(monitor) << " colour " << order[i];
      // Brighter in the same order, and far enough apart to tell at a glance.
      EXPECT_GT(luminance(p[order[i]]) - luminance(p[order[i - 1]]), 40) << monitorName(monitor) << " step " << i;
    }
  }
}

TEST(MonitorColours, PackRgbGivesRedGreenBlueFromTheTopByte) {
  EXPECT_EQ(packRgb({0x12, 0x34, 0x56}), 0x123456u);
  EXPECT_EQ(packRgb(kPalette[2]), 0xFF55FFu);
}

}  // namespace
}  // namespace rr
