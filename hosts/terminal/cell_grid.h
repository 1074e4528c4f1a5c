#pragma once
// The raster as terminal character cells in one of the sets of
// hosts/terminal/picture_fit.h: every pixel where the terminal is large
// enough, pooled dots otherwise, the game's text then written in letters.
#include <cstdint>
#include <vector>

#include "machine/screen.h"
#include "hosts/terminal/picture_fit.h"

namespace rr {

inline constexpr int kHalfBlockColumns = kScreenWidth;       // 320
inline constexpr int kHalfBlockRows = kScreenHeight / 2;     // 100
inline constexpr int kBrailleColumns = kScreenWidth / 2;     // 160
inline constexpr int kBrailleRows = kScreenHeight / 4;       // 50

struct Cell {
  char32_t glyph = U' ';
  std::uint8_t foreground = 0;  // display colour 0..3
  std::uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;  // row by row
  const Cell& at(int column, int row) const { return cells[static_cast<std::size_t>(row * width + column)]; }
};

// The cells of `fit`. Half blocks and ASCII: the top dot's colour over the
// bottom one's ("▀", or '"' and '_' on black). Sextants: the lit dots in their
// most frequent colour over black (over the most frequent colour when all six
// are lit). Braille: a dot for every lit one, in the most frequent lit colour,
// on black. Ties go to the brighter colour. When the dots are fewer than the
// pixels, the game's text is taken out of the picture before pooling and
// written in the terminal's letters, white on black: a run of text keeps its
// row and its centre (a run at the left edge stays there); a run on a row
// another run already took is left out.
CellGrid mapRaster(const Raster& raster, const PictureFit& fit);
// A set at its full size.
inline CellGrid mapRaster(const Raster& raster, CellStyle style) { return mapRaster(raster, fullSize(style)); }

}  // namespace rr
