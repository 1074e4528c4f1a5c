#pragma once
// The bytes that bring the terminal from one picture of cells to the next:
// cursor moves and only the cells that differ, in 24-bit colour.
#include <string>

#include "platform/terminal/cell_grid.h"

namespace rr {

// Where the picture's top-left cell sits on the terminal (0-based).
struct Placement {
  int row = 0;
  int column = 0;
};

// Appends to `out` what turns `previous` into `next`. A `previous` of another
// size (an empty grid after a clear) means every cell is written.
void appendFrameUpdate(std::string& out, const CellGrid& previous, const CellGrid& next, Placement at);

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace rr
