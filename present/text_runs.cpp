/*
 * Reads text back from pixels: each 8 x 8 cell is packed into a 64-bit pattern and looked up in a
 * table made from the font's own glyphs. findTextRuns walks the cells of each row and joins the
 * characters into runs. patternOf and readCell must pack in the same bit order, or glyphs would
 * not match.
 */
#include "present/text_runs.h"

#include <cstdint>
#include <unordered_map>

#include "machine/font8x8.h"

namespace rr {
namespace {

constexpr std::uint8_t kTextColour = 3;

std::uint64_t patternOf(const Glyph& g) {
  std::uint64_t bits = 0;
  for (std::uint8_t row : g) bits = bits << 8 | row;
  return bits;
}

// Every printable character but the space, by its glyph's 64 pixels.
const std::unordered_map<std::uint64_t, char>& characterOfPattern() {
  static const auto table = [] {
    std::unordered_map<std::uint64_t, char> map;
    // emplace keeps the first entry, so if two characters had the same glyph, the lower code would
    // stand for both.
    for (int code = 0x21; code <= 0x7E; ++code) map.emplace(patternOf(glyph(static_cast<unsigned char>(code))), static_cast<char>(code));
    return map;
  }();
  return table;
}

enum class CellKind { blank, text, drawing };

// What text cell (column, row) holds; `character` is set for text.
CellKind readCell(const Raster& raster, int column, int row, char& character) {
  std::uint64_t bits = 0;
  for (int y = 8 * row; y < 8 * row + 8; ++y) {
    const std::uint8_t* pixel = &raster[static_cast<std::size_t>(y * kScreenWidth + 8 * column)];
    for (int x = 0; x < 8; ++x) {
      if (pixel[x] != 0 && pixel[x] != kTextColour) return CellKind::drawing;
      bits = bits << 1 | (pixel[x] != 0);
    }
  }
  // The table has no space, so an empty cell must be answered before the lookup.
  if (bits == 0) return CellKind::blank;
  const auto& table = characterOfPattern();
  const auto found = table.find(bits);
  if (found == table.end()) return CellKind::drawing;
  character = found->second;
  return CellKind::text;
}

}  // namespace

std::vector<TextRun> findTextRuns(const Raster& raster) {
  std::vector<TextRun> runs;
  for (int row = 0; row < kTextRows; ++row) {
    TextRun run;
    int blanks = 0;  // blank cells since the run's last character
    auto close = [&] {
      if (!run.text.empty()) runs.push_back(run);
      run = {};
      blanks = 0;
    };
    for (int column = 0; column < kTextColumns; ++column) {
      char character = 0;
      // A blank becomes a space only once a character follows it, so no run ends in one: A, blank,
      // B gives "A B", while A, blank, blank, B gives two runs.
      switch (readCell(raster, column, row, character)) {
        case CellKind::text:
          if (run.text.empty()) run = {row, column, {}};
          else if (blanks == 1) run.text += ' ';
          run.text += character;
          blanks = 0;
          break;
        case CellKind::blank:
          if (!run.text.empty() && ++blanks > 1) close();
          break;
        case CellKind::drawing:
          close();
          break;
      }
    }
    // Without this, a run that reaches the last column would be lost.
    close();
  }
  return runs;
}

}  // namespace rr
