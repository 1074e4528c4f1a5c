/*
 * Tables of terminal sizes and glyph support run through fitPicture, which must give the cell
 * style, the cells used and the dots they hold. The smallest size is tested apart, where
 * canShowPicture and fitPicture have to agree. The last test turns locale and terminal names into
 * the same support constants the size table starts from.
 */
#include "hosts/terminal/picture_fit.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

// The flags are half blocks, braille and sextants in turn; with none set the fit falls back to
// ASCII.
constexpr GlyphSupport kUtf8{true, true, false};
constexpr GlyphSupport kSextants{true, true, true};
constexpr GlyphSupport kConsole{true, false, false};
constexpr GlyphSupport kAscii{false, false, false};

TEST(PictureFit, EachSizeAndTerminalGetsTheSetThatKeepsMost) {
  struct Case {
    int columns, rows;
    GlyphSupport support;
    PictureFit fit;
  };
  // Dots follow from cells: a half block holds 1 x 2, a sextant 2 x 3, braille 2 x 4. So 200 dot
  // rows take 100, 67 (200 / 3 rounded up) or 50 cell rows, and 319 x 99 just misses half blocks
  // at full size.
  const Case cases[] = {
      // Every pixel: half blocks, else sextants where drawn, else braille.
      {320, 100, kUtf8, {CellStyle::halfBlocks, 320, 100, 320, 200}},
      {330, 110, kSextants, {CellStyle::halfBlocks, 320, 100, 320, 200}},
      {170, 70, kSextants, {CellStyle::sextants, 160, 67, 320, 200}},
      {170, 70, kUtf8, {CellStyle::braille, 160, 50, 320, 200}},
      {160, 50, kUtf8, {CellStyle::braille, 160, 50, 320, 200}},
      {319, 99, kUtf8, {CellStyle::braille, 160, 50, 320, 200}},
      // Pooled: braille keeps the most dots, sextants or not.
      {120, 40, kUtf8, {CellStyle::braille, 120, 40, 240, 160}},
      {120, 40, kSextants, {CellStyle::braille, 120, 40, 240, 160}},
      {80, 24, kUtf8, {CellStyle::braille, 80, 24, 160, 96}},
      {159, 49, kUtf8, {CellStyle::braille, 159, 49, 318, 196}},
      // The picture keeps its shape in a tall or a wide terminal.
      {100, 60, kUtf8, {CellStyle::braille, 100, 34, 200, 136}},
      {300, 24, kUtf8, {CellStyle::braille, 81, 24, 162, 96}},
      // The console: half blocks only; no UTF-8: ASCII.
      {80, 24, kConsole, {CellStyle::halfBlocks, 80, 24, 80, 48}},
      {200, 60, kConsole, {CellStyle::halfBlocks, 200, 60, 200, 120}},
      {80, 24, kAscii, {CellStyle::ascii, 80, 24, 80, 48}},
      {400, 120, kAscii, {CellStyle::ascii, 320, 100, 320, 200}},
  };
  for (const Case& c : cases) {
    const auto fit = fitPicture(c.columns, c.rows, c.support);
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(fit) << c.columns << " x " << c.rows;
    EXPECT_EQ(*fit, c.fit) << c.columns << " x " << c.rows << ": " << static_cast<int>(fit->style) << ' '
                           << fit->columns << " x " << fit->rows << " cells, " << fit->dotColumns << " x "
                           << fit->dotRows << " dots";
  }
}

TEST(PictureFit, BelowEightyByTwentyFourNothingFits) {
  // One column short, one row short, empty, and wide but too low: spare width does not make up for
  // missing rows.
  for (const auto& [columns, rows] : {std::pair{79, 24}, {80, 23}, {0, 0}, {400, 20}}) {
    EXPECT_FALSE(canShowPicture(columns, rows)) << columns << " x " << rows;
    EXPECT_EQ(fitPicture(columns, rows, kUtf8), std::nullopt) << columns << " x " << rows;
  }
  EXPECT_TRUE(canShowPicture(80, 24));
}

TEST(PictureFit, TheLocaleAndTheTerminalTellTheSets) {
  struct Case {
    std::optional<std::string_view> locale, term, termProgram;
    GlyphSupport support;
  };
  // The locale decides first: under "C" even xterm-kitty gets ASCII. With UTF-8, the terminal's
  // name or its program's can then add sextants, and "linux" loses braille.
  const Case cases[] = {
      {"C.UTF-8", "xterm-256color", std::nullopt, kUtf8},
      {"en_GB.utf8", "tmux-256color", std::nullopt, kUtf8},
      {"de_DE.UTF8", "screen", std::nullopt, kUtf8},
      {"C.UTF-8", "linux", std::nullopt, kConsole},
      {"C.UTF-8", "xterm-kitty", std::nullopt, kSextants},
      {"C.UTF-8", "foot-extra", std::nullopt, kSextants},
      {"C.UTF-8", "xterm-256color", "WezTerm", kSextants},
      {"C", "xterm-kitty", std::nullopt, kAscii},
      {"en_US.ISO-8859-1", "xterm", std::nullopt, kAscii},
      {std::nullopt, "xterm-256color", std::nullopt, kAscii},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphSupportFor(c.locale, c.term, c.termProgram), c.support)
        << c.locale.value_or("-") << ' ' << c.term.value_or("-") << ' ' << c.termProgram.value_or("-");
}

}  // namespace
}  // namespace rr
