// The window's screenshot names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hosts/window/screenshot.h"

namespace rr {
namespace {

// Checks that a new screenshot takes the lowest unused number in its folder, and that a path is
// shown absolute with its dot steps resolved.
TEST(WindowScreenshot, NextFreeNumber) {
  const auto dir = std::filesystem::temp_directory_path() / ("rr-shots-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id could hold files that shift the numbers.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  EXPECT_EQ(nextScreenshotPath(dir), dir / "ramp-rider-001.png");
  std::ofstream(dir / "ramp-rider-001.png") << "x";
  std::ofstream(dir / "ramp-rider-003.png") << "x";
  // With 001 and 003 taken, the gap at 002 is filled before 004 is used.
  EXPECT_EQ(nextScreenshotPath(dir), dir / "ramp-rider-002.png");
  std::filesystem::remove_all(dir);
}

TEST(WindowScreenshot, ShownFromTheRootWithoutDotSteps) {
  const auto cwd = std::filesystem::current_path();
  EXPECT_EQ(shownPath("./ramp-rider-001.png"), cwd / "ramp-rider-001.png");
  EXPECT_EQ(shownPath("shots/../ramp-rider-002.png"), cwd / "ramp-rider-002.png");
  EXPECT_EQ(shownPath("/tmp/./a/../b.png"), std::filesystem::path("/tmp/b.png"));
}

}  // namespace
}  // namespace rr
