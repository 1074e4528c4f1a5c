/*
 * Checks the text that turns one drawn cell grid into the next, compared byte for byte or by
 * counting escapes. The fixture's raster is mapped once before a change and once after it, and the
 * pair goes to appendFrameUpdate with the picture's origin. Further tests check the colour escapes
 * by themselves, also with the palettes of monochrome monitors, and the choice of colour mode from
 * TERM and COLORTERM.
 */
#include "hosts/terminal/frame_update.h"

#include <gtest/gtest.h>

#include <set>

namespace rr {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class FrameUpdate : public testing::Test {
 protected:
  Raster raster{};
  CellGrid grid(CellStyle style = CellStyle::halfBlocks) { return mapRaster(raster, style); }
};

TEST_F(FrameUpdate, UnchangedPictureWritesNothing) {
  // A lit pixel makes the picture differ from a blank one, so the silence comes from the
  // comparison.
  raster[1000] = 3;
  const CellGrid before = grid();
  std::string out;
  appendFrameUpdate(out, before, grid(), {5, 7});
  EXPECT_EQ(out, "");
}

TEST_F(FrameUpdate, OnePixelRewritesOneCellAtItsPlace) {
  const CellGrid before = grid();
  raster[3 * kScreenWidth + 10] = 2;  // x 10, y 3: the bottom half of cell (10, 1)
  std::string out;
  appendFrameUpdate(out, before, grid(), {5, 7});
  // The origin is row 5, column 7, and the terminal counts from 1: cell row 1 gives 1 + 5 + 1 = 7,
  // cell column 10 gives 10 + 7 + 1 = 18. The upper half block takes the top pixel's black as
  // foreground and the bottom pixel's magenta as background.
  EXPECT_EQ(out, "\x1b[7;18H\x1b[38;2;0;0;0m\x1b[48;2;255;85;255m\u2580");
}

TEST_F(FrameUpdate, NeighbouringCellsShareOneCursorMoveAndTheirColours) {
  const CellGrid before = grid(CellStyle::braille);
  for (int x = 20; x < 26; ++x) raster[static_cast<std::size_t>(8 * kScreenWidth + x)] = 1;  // three cells in a row
  std::string out;
  appendFrameUpdate(out, before, grid(CellStyle::braille), {0, 0});
  // Writing a glyph moves the cursor on, so cells 10, 11 and 12 need one move between them.
  // Counting H finds the moves, as the colour escapes end in m. Each cell has its two top dots
  // lit, 0x2800 + 0x01 + 0x08.
  EXPECT_EQ(count(out, "H"), 1u);
  EXPECT_EQ(count(out, "\x1b[38;2;85;255;255m"), 1u);
  EXPECT_EQ(count(out, "\u2809"), 3u);
}

TEST_F(FrameUpdate, AGridOfAnotherSizeIsWrittenWhole) {
  std::string out;
  appendFrameUpdate(out, CellGrid{}, grid(CellStyle::braille), {0, 0});
  // Blank cells are written too, as there is no old cell to equal them. The escapes hold no
  // spaces, so the count is that of cells.
  EXPECT_EQ(count(out, " "), static_cast<std::size_t>(kBrailleColumns * kBrailleRows));
  EXPECT_EQ(count(out, "H"), static_cast<std::size_t>(kBrailleRows));  // one move a row
}

TEST_F(FrameUpdate, TheColourModeChoosesTheEscapes) {
  const CellGrid before = grid();
  raster[3 * kScreenWidth + 10] = 2;
  std::string out;
  appendFrameUpdate(out, before, grid(), {5, 7}, ColourMode::palette16);
  EXPECT_EQ(out, "\x1b[7;18H\x1b[30m\x1b[105m\u2580");
  out.clear();
  appendFrameUpdate(out, before, grid(), {5, 7}, ColourMode::palette256);
  EXPECT_EQ(out, "\x1b[7;18H\x1b[38;5;16m\x1b[48;5;207m\u2580");
}

struct ColourEscape {
  ColourMode mode;
  int layer;
  std::uint8_t colour;
  const char* escape;
};

// Layer 38 is the foreground and 48 the background. In the 256 colours the index is 16 + 36r + 6g
// + b with levels 0 to 5: magenta, 255 85 255, has levels 5, 1, 5 and gives 16 + 180 + 6 + 5 =
// 207. In the 16 colours a background is ten above its foreground, as 95 and 105.
TEST(ColourEscapes, EachDisplayColourInEachMode) {
  const ColourEscape cases[] = {
      {ColourMode::trueColour, 38, 0, "\x1b[38;2;0;0;0m"},
      {ColourMode::trueColour, 48, 1, "\x1b[48;2;85;255;255m"},
      {ColourMode::trueColour, 38, 2, "\x1b[38;2;255;85;255m"},
      {ColourMode::trueColour, 48, 3, "\x1b[48;2;255;255;255m"},
      // The colour cube: 85 is nearest its level 95, 255 its level 255.
      {ColourMode::palette256, 38, 0, "\x1b[38;5;16m"},
      {ColourMode::palette256, 38, 1, "\x1b[38;5;87m"},
      {ColourMode::palette256, 48, 2, "\x1b[48;5;207m"},
      {ColourMode::palette256, 48, 3, "\x1b[48;5;231m"},
      // Black, bright cyan, bright magenta, bright white.
      {ColourMode::palette16, 38, 0, "\x1b[30m"},
      {ColourMode::palette16, 48, 0, "\x1b[40m"},
      {ColourMode::palette16, 38, 1, "\x1b[96m"},
      {ColourMode::palette16, 48, 1, "\x1b[106m"},
      {ColourMode::palette16, 38, 2, "\x1b[95m"},
      {ColourMode::palette16, 48, 2, "\x1b[105m"},
      {ColourMode::palette16, 38, 3, "\x1b[97m"},
      {ColourMode::palette16, 48, 3, "\x1b[107m"},
  };
  for (const ColourEscape& c : cases) {
    std::string out;
    appendColour(out, c.layer, c.colour, c.mode);
    EXPECT_EQ(out, c.escape) << "mode " << static_cast<int>(c.mode) << " layer " << c.layer << " colour "
                             << int{c.colour};
  }
}

// A monochrome monitor's shades reach the terminal as they are in 24-bit
// colour, and stay four different colours in xterm's 256.
TEST(TerminalColours, AMonitorsShadesAreWrittenInItsOwnColours) {
  for (const Monitor monitor : {Monitor::green, Monitor::amber, Monitor::white}) {
    const Palette& palette = paletteOf(monitor);
    // A set drops repeats, so a size below 4 would mean that two shades share an escape.
    std::set<std::string> escapes256;
    for (std::uint8_t colour = 0; colour < 4; ++colour) {
      std::string out;
      appendColour(out, 38, colour, ColourMode::trueColour, palette);
      const Rgb& c = palette[colour];
      EXPECT_EQ(out, "\x1b[38;2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' + std::to_string(c.b) + 'm');
      out.clear();
      appendColour(out, 48, colour, ColourMode::palette256, palette);
      escapes256.insert(out);
    }
    EXPECT_EQ(escapes256.size(), 4u) << monitorName(monitor);
  }
  const CellGrid grid{1, 1, {Cell{U'x', 3, 0}}};
  std::string out;
  appendFrameUpdate(out, CellGrid{}, grid, {0, 0}, ColourMode::trueColour, paletteOf(Monitor::green));
  const Rgb& lit = paletteOf(Monitor::green)[3];
  EXPECT_NE(out.find("38;2;" + std::to_string(lit.r) + ';' + std::to_string(lit.g) + ';' + std::to_string(lit.b)),
            std::string::npos);
}

// An absent term or colorterm is an unset variable, apart from an empty one; an absent mode means
// that the terminal cannot be drawn on.
struct TerminalCase {
  std::optional<std::string_view> term, colorterm;
  std::optional<ColourMode> mode;
};

TEST(ColourModeFor, FollowsTermAndColorterm) {
  using M = ColourMode;
  const auto none = std::nullopt;
  const TerminalCase cases[] = {
      // Terminals that cannot move the cursor, whatever COLORTERM says.
      {none, none, none},
      {"", "truecolor", none},
      {"dumb", none, none},
      {"dumb", "truecolor", none},
      {"unknown", none, none},
      // 24-bit where the terminal says so.
      {"xterm-256color", "truecolor", M::trueColour},
      {"xterm", "24bit", M::trueColour},
      {"xterm-direct", none, M::trueColour},
      // 256 colours where TERM names them; COLORTERM without a depth adds nothing.
      {"xterm-256color", none, M::palette256},
      {"tmux-256color", "", M::palette256},
      {"screen-256color", "yes", M::palette256},
      // Anything else that can move the cursor: the 16 colours.
      {"xterm", none, M::palette16},
      {"linux", none, M::palette16},
      {"screen", none, M::palette16},
      {"vt100", "1", M::palette16},
  };
  for (const TerminalCase& c : cases)
    EXPECT_EQ(colourModeFor(c.term, c.colorterm), c.mode)
        << "TERM=" << c.term.value_or("(unset)") << " COLORTERM=" << c.colorterm.value_or("(unset)");
}

TEST(ColourModeFor, TheRefusalNamesTheTerminal) {
  // rfind from position 0 can match only there, so this tests the message's beginning and leaves
  // the rest free.
  EXPECT_EQ(cannotDrawText(std::nullopt).rfind("TERM is not set: this terminal cannot move the cursor", 0), 0u);
  EXPECT_EQ(cannotDrawText("").rfind("TERM is empty: ", 0), 0u);
  EXPECT_EQ(cannotDrawText("dumb").rfind("TERM is 'dumb': ", 0), 0u);
}

}  // namespace
}  // namespace rr
