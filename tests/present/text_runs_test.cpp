#include "present/text_runs.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(TextRuns, FindsThePrintedTextAsRunsWithTheirPlace) {
  Screen screen;
  screen.setGraphicsMode();
  screen.moveCursor(2, 15);
  screen.printText("RAMP-RIDER");
  screen.moveCursor(24, 1);
  screen.printText("Press any key ....");
  screen.moveCursor(10, 3);
  screen.printText("A  B");  // two blanks part two runs
  EXPECT_EQ(findTextRuns(screen.raster()),
            (std::vector<TextRun>{{1, 14, "RAMP-RIDER"}, {9, 2, "A"}, {9, 5, "B"}, {23, 0, "Press any key ...."}}));
}

TEST(TextRuns, DrawingIsNotText) {
  Screen screen;
  screen.setGraphicsMode();
  screen.moveCursor(5, 1);
  screen.printText("OK GO");
  screen.line(0, 39, 319, 39, 1);         // a cyan road through the text's last pixel row
  screen.fillBox(104, 104, 111, 111, 3);  // a white cell: no glyph
  screen.line(200, 120, 207, 127, 3);     // a white diagonal: no glyph either
  EXPECT_EQ(findTextRuns(screen.raster()), std::vector<TextRun>{});
  // Text beside a drawing: the drawing ends the run, the text stays.
  screen.clear();
  screen.moveCursor(3, 1);
  screen.printText("GO");
  screen.plot(17, 17, 2);
  screen.moveCursor(3, 4);
  screen.printText("ON");
  EXPECT_EQ(findTextRuns(screen.raster()), (std::vector<TextRun>{{2, 0, "GO"}, {2, 3, "ON"}}));
}

}  // namespace
}  // namespace rr
