// The bus and the two rider poses, drawn once, captured and erased again.
#include <array>
#include <string_view>

#include "game/game_state.h"
#include "game/steps.h"
#include "machine/program.h"

namespace rr {
namespace {

// Pose 1, rows 2 to 16; rows 17 to 19 are drawn as lines below.
constexpr std::array<std::string_view, 15> kPose1Top = {
    "0002222000000000000", "0002220000000000000", "0002222200000000000",
    "0002222200000000000", "0000220000000000000", "0001111100000000000",
    "0001111110000000000", "0001111022220000000", "0001111000020000000",
    "0001111033320000000", "0033111333332000000", "0030111333332000000",
    "0033311133300200000", "0003001100300230000", "0033301113000333000",
};

// Pose 2, rows 4 to 20.
constexpr std::array<std::string_view, 17> kPose2 = {
    "02200000000000000000", "22000000000000000000", "22220000000000030000",
    "22220022222222333000", "02200200333303333300", "01111003333300333000",
    "00111103333300030000", "00111113333300000000", "00111133333300000000",
    "00011133333300000000", "00003333333000000000", "00033333330000000000",
    "00003030000000000000", "00000333000000000000", "00003333300000000000",
    "00000333000000000000", "00000030000000000000",
};

// Each picture is drawn one pixel right and down of its picture coordinates.
void line(Screen& s, int c1, int r1, int c2, int r2, int colour) { s.line(c1 + 1, r1 + 1, c2 + 1, r2 + 1, colour); }
void pixel(Screen& s, int c, int r, int colour) { s.plot(c + 1, r + 1, colour); }
void box(Screen& s, int c1, int r1, int c2, int r2, int colour) { s.fillBox(c1 + 1, r1 + 1, c2 + 1, r2 + 1, colour); }

// The colours matter to play: clearOfBuses in the jump takes 2 and 3 for a bus, so the two pixels
// of colour 1 on row 3 don't count as a hit.
void drawBus(Screen& s) {
  line(s, 6, 4, 15, 4, 2);
  line(s, 6, 5, 6, 15, 2);
  line(s, 7, 15, 15, 15, 2);
  line(s, 15, 5, 15, 14, 2);
  pixel(s, 7, 3, 1);
  pixel(s, 14, 3, 1);
  pixel(s, 7, 11, 2);
  pixel(s, 14, 11, 2);
  line(s, 8, 10, 13, 10, 2);
  line(s, 7, 8, 14, 8, 2);
  box(s, 8, 12, 13, 13, 3);
  box(s, 7, 16, 8, 19, 3);
  box(s, 13, 16, 14, 19, 3);
}

void drawPose1(Screen& s) {
  // A digit is the pixel's colour and 0 leaves the screen as it is. The table's first row lands on
  // picture row 2, its last on 14 + 2 = 16.
  for (int r = 0; r < static_cast<int>(kPose1Top.size()); ++r)
    for (int c = 0; c < static_cast<int>(kPose1Top[r].size()); ++c)
      if (kPose1Top[r][c] != '0') pixel(s, c, r + 2, kPose1Top[r][c] - '0');
  line(s, 1, 17, 8, 17, 3);
  line(s, 12, 17, 16, 17, 3);
  line(s, 2, 18, 4, 18, 3);
  line(s, 13, 18, 15, 18, 3);
  pixel(s, 3, 19, 3);
  pixel(s, 14, 19, 3);
}

// Pose 2 row by row: a run of one colour is a line, a lone pixel a plot.
void drawPose2(Screen& s) {
  for (int r = 0; r < static_cast<int>(kPose2.size()); ++r) {
    const std::string_view row = kPose2[r];
    for (int c = 0; c < static_cast<int>(row.size());) {
      // Finds the last column of the run that starts at c. Table row 3 gives colour 2 over columns
      // 0 to 3 and 6 to 13, then colour 3 over 14 to 16, as three lines on picture row 7.
      int end = c;
      while (end + 1 < static_cast<int>(row.size()) && row[end + 1] == row[c]) ++end;
      if (row[c] != '0') {
        if (end > c)
          line(s, c, r + 4, end, r + 4, row[c] - '0');
        else
          pixel(s, c, r + 4, row[c] - '0');
      }
      // end is at least c, so this moves on even after a single pixel or a run of zeros.
      c = end + 1;
    }
  }
}

// Putting a picture with XOR over the pixels it was captured from turns each to 0. Width and
// height must cover all that was drawn, or the rest would stay on screen and get into the next
// capture. The corner (1, 1) matches the shift in line, pixel and box.
template <std::size_t N>
void captureAndErase(Screen& s, int width, int height, std::array<std::uint8_t, N>& store) {
  s.capture(1, 1, width, height, store);
  s.putXor(1, 1, store);
}

}  // namespace

// All three pictures use the same corner, so each must be erased before the next is drawn.
// drawCourse doesn't clear the screen, so the last one has to go too.
Step buildPictures(Platform& p) {
  Screen& s = p.screen;
  drawBus(s);
  captureAndErase(s, 20, 20, pictures.busImage);
  drawPose1(s);
  captureAndErase(s, 19, 20, pictures.riderImage1);
  drawPose2(s);
  // One row more than the others: pose 2 ends on picture row 16 + 4 = 20.
  captureAndErase(s, 20, 21, pictures.riderImage2);
  return Step::drawCourse;
}

}  // namespace rr
