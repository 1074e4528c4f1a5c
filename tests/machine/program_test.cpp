#include <gtest/gtest.h>

#include "machine/numbers.h"
#include "tests/test_support.h"

namespace rr {
namespace {

using test::Machine;
using test::textRow;

TEST(Program, FatalReportPrintsMessageAndLocationAndKeepsThePicture) {
  Machine m;
  std::array<std::uint8_t, 104> bus{};
  const Outcome outcome = runProgram(m.platform, [&](Platform& p) {
    p.screen.setGraphicsMode();
    p.screen.fillBox(0, 0, 19, 19, 2);
    p.screen.capture(0, 0, 19, 19, bus);
    p.speaker.tone(40, 1);
    p.screen.moveCursor(10, 1);
    p.screen.putXor(301, 0, bus);  // a 20-pixel picture does not fit at 301
  });
  EXPECT_EQ(outcome.kind, Outcome::Kind::fatal);
  EXPECT_EQ(outcome.exitStatus(), 1);  // a failure is never reported as success
  EXPECT_EQ(outcome.describe(), "fatal \"Illegal function call\"");
  EXPECT_EQ(outcome.report, "Illegal function call at address 0C4A:1B3E");
  // A line end, the report (wrapped at column 40), two line ends.
  EXPECT_EQ(textRow(m.platform.screen.raster(), 11), "Illegal function call at address 0C4A:1B");
  EXPECT_EQ(textRow(m.platform.screen.raster(), 12), "3E");
  EXPECT_EQ(m.platform.screen.cursorRow(), 14);
  EXPECT_TRUE(m.platform.screen.graphicsMode());
  EXPECT_EQ(m.platform.screen.pointColour(0, 0), 2);  // the picture stays
  EXPECT_EQ(m.platform.speaker.toneEnd(), 0);         // silenced
  for (const std::string& line : m.lines()) EXPECT_EQ(line.find("putXor"), std::string::npos);  // not traced
}

TEST(Program, OverflowReportOnOneLineClimbsIntoThePictureOnRow25) {
  Machine m;
  const Outcome outcome = runProgram(m.platform, [&](Platform& p) {
    p.screen.setGraphicsMode();
    p.screen.moveCursor(25, 1);
    roundToInt(40000);
  });
  EXPECT_EQ(outcome.report, "Overflow at address 0C4A:0438");
  // Each of the three line ends scrolls: the report ends two rows above row 24.
  EXPECT_EQ(textRow(m.platform.screen.raster(), 22), "Overflow at address 0C4A:0438");
  EXPECT_EQ(m.platform.screen.cursorRow(), 24);
}

TEST(Program, BreakReportAndNormalEnd) {
  Machine m(test::keys({{5, "break"}}));
  Outcome outcome = runProgram(m.platform, [](Platform& p) {
    p.screen.setGraphicsMode();
    p.speaker.tone(40, 1);
    p.speaker.tone(40, 1);
  });
  EXPECT_EQ(outcome.kind, Outcome::Kind::breakKey);
  EXPECT_EQ(outcome.exitStatus(), 0);
  EXPECT_EQ(textRow(m.platform.screen.raster(), 2), "*Break*");
  EXPECT_EQ(m.platform.screen.cursorRow(), 3);

  Machine end;
  outcome = runProgram(end.platform, [](Platform& p) {
    p.screen.setGraphicsMode();
    p.screen.plot(3, 3, 1);
    p.speaker.tone(40, 1);
    endProgram(p);
  });
  EXPECT_EQ(outcome.kind, Outcome::Kind::win);
  EXPECT_EQ(outcome.exitStatus(), 0);
  EXPECT_FALSE(end.platform.screen.graphicsMode());  // back to the cleared text screen
  EXPECT_EQ(end.platform.screen.pointColour(3, 3), 0);
  EXPECT_EQ(end.platform.screen.lastGraphicsPicture()[3 * 320 + 3], 1);
  EXPECT_EQ(end.platform.speaker.toneEnd(), 0);
}

TEST(Program, RunsOutOfTimeOrKeysAsStopped) {
  Machine m({}, 50);
  Outcome outcome = runProgram(m.platform, [](Platform& p) {
    for (;;) p.speaker.tone(40, 1);
  });
  EXPECT_EQ(outcome.describe(), "stopped");
  EXPECT_EQ(m.clock.now(), 50);  // time may reach the limit but not pass it
  EXPECT_EQ(m.lines().back(), "32 tone 40 32");

  Machine idle;
  outcome = runProgram(idle.platform, [](Platform& p) { p.clock.waitForInput(); });
  EXPECT_EQ(outcome.kind, Outcome::Kind::stopped);
}

}  // namespace
}  // namespace rr
