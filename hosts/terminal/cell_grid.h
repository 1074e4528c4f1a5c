#pragma once
// The raster as terminal character cells: half blocks (two pixels a cell, every
// pixel exact) on a large terminal, braille (2 x 4 pixels a cell) otherwise.
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/screen.h"

namespace rr {

enum class CellStyle { halfBlocks, braille };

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

// The finest style that fits a terminal of this many cells, or none.
std::optional<CellStyle> styleFor(int columns, int rows);

// Half blocks: "▀" with the top pixel as foreground, the bottom one as
// background (a space when both are the same). Braille: a dot for every lit
// pixel, in the cell's most frequent lit colour (ties go to the brighter
// colour), on black.
CellGrid mapRaster(const Raster& raster, CellStyle style);

}  // namespace rr
