#pragma once
// The game's text found again in the raster. The game prints in the 40 x 25
// grid of 8 x 8 cells, white on black, in the machine's font, so a cell that
// holds exactly one printable character's glyph is text. A display too small
// for the glyphs' pixels can then write the text in letters of its own.
#include <string>
#include <vector>

#include "machine/screen.h"

namespace rr {

struct TextRun {
  int row = 0;       // text row, 0-based
  int column = 0;    // text column of the first character, 0-based
  std::string text;  // printable characters, with the single spaces between words
  bool operator==(const TextRun&) const = default;
};

// The runs of text, top to bottom and left to right. A run is glyph cells of
// one row with at most one blank cell between two of them; a wider gap, or a
// cell that is neither blank nor a glyph (any other drawing), ends it.
std::vector<TextRun> findTextRuns(const Raster& raster);

}  // namespace rr
