#include "hosts/terminal/cell_grid.h"

#include <algorithm>
#include <array>

#include "present/pixel_pool.h"
#include "present/text_runs.h"

namespace rr {
namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kFullBlock = U'\u2588';
constexpr char32_t kLeftHalf = U'\u258C';
constexpr char32_t kRightHalf = U'\u2590';
constexpr char32_t kSextantBase = U'\U0001FB00';
constexpr char32_t kBrailleBase = U'\u2800';
// The dot bit of each dot of a 2 x 4 braille cell, [row][column].
constexpr std::array<std::array<std::uint8_t, 2>, 4> kBrailleBits{{{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}}};
constexpr std::uint8_t kTextColour = 3;

// The dots of one cell, row by row, and how often each colour is among them.
struct CellDots {
  std::array<std::uint8_t, 8> dot{};
  std::array<int, 4> count{};
};

// The dots to draw: the raster itself, or its pooled picture.
struct DotView {
  const std::uint8_t* data;
  int width, height;
};

// Half blocks and ASCII take the two dots as they are; the others count colours.
template <int Columns, int Rows, bool Count = (Columns > 1)>
CellDots dotsOf(const DotView& view, int column, int row) {
  CellDots cell;
  const int left = column * Columns, top = row * Rows;
  for (int dy = 0; dy < Rows; ++dy) {
    const int y = top + dy;
    for (int dx = 0; dx < Columns; ++dx) {
      // A last cell row may reach below the picture (67 rows of 3 dots for 200).
      const std::uint8_t colour = y < view.height ? view.data[y * view.width + left + dx] & 3 : 0;
      cell.dot[static_cast<std::size_t>(dy * Columns + dx)] = colour;
      if constexpr (Count) ++cell.count[colour];
    }
  }
  return cell;
}

// The most frequent colour of `from` (and above) other than `except`; ties go to the brighter.
std::uint8_t mostFrequent(const CellDots& cell, std::uint8_t except, std::uint8_t from = 1) {
  std::uint8_t best = except;
  for (int colour = 3; colour >= from; --colour)
    if (colour != except && cell.count[colour] > 0 && (best == except || cell.count[colour] > cell.count[best]))
      best = static_cast<std::uint8_t>(colour);
  return best;
}

Cell halfBlock(const CellDots& cell) {
  const std::uint8_t top = cell.dot[0], bottom = cell.dot[1];
  return {top == bottom ? U' ' : kUpperHalf, top, bottom};
}

// Only ASCII: a cell's background is one colour, a mark shows the other half.
Cell asciiCell(const CellDots& cell) {
  const std::uint8_t top = cell.dot[0], bottom = cell.dot[1];
  if (top == bottom) return {U' ', top, bottom};
  if (top == 0) return {U'_', bottom, 0};
  return {U'"', top, bottom};
}

char32_t sextantGlyph(unsigned pattern) {
  // The block of sextants leaves out the four patterns older blocks have.
  if (pattern == 0) return U' ';
  if (pattern == 63) return kFullBlock;
  if (pattern == 21) return kLeftHalf;
  if (pattern == 42) return kRightHalf;
  return kSextantBase + pattern - (pattern < 21 ? 1 : pattern < 42 ? 2 : 3);
}

Cell sextant(const CellDots& cell) {
  const std::uint8_t background = cell.count[0] > 0 ? 0 : mostFrequent(cell, 4, 0);
  const std::uint8_t foreground = mostFrequent(cell, background, 0);
  if (foreground == background) return {U' ', background, background};
  unsigned pattern = 0;
  for (int i = 0; i < 6; ++i)
    if (cell.dot[static_cast<std::size_t>(i)] != background) pattern |= 1u << i;
  return {sextantGlyph(pattern), foreground, background};
}

Cell brailleCell(const CellDots& cell) {
  unsigned dots = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx)
      if (cell.dot[static_cast<std::size_t>(dy * 2 + dx)] != 0)
        dots |= kBrailleBits[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)];
  if (dots == 0) return {};
  return {kBrailleBase + dots, mostFrequent(cell, 0), 0};
}

template <int Columns, int Rows, Cell (*cellOf)(const CellDots&)>
void mapCells(const DotView& view, CellGrid& grid) {
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column)
      grid.cells.push_back(cellOf(dotsOf<Columns, Rows>(view, column, row)));
}

// Clears each run's cells (its characters and the spaces between them).
void eraseText(Raster& raster, const std::vector<TextRun>& runs) {
  for (const TextRun& run : runs)
    for (int y = 8 * run.row; y < 8 * run.row + 8; ++y) {
      auto* line = &raster[static_cast<std::size_t>(y * kScreenWidth + 8 * run.column)];
      std::fill(line, line + 8 * static_cast<int>(run.text.size()), std::uint8_t{0});
    }
}

void writeText(CellGrid& grid, const std::vector<TextRun>& runs) {
  std::vector<bool> taken(grid.cells.size());
  for (const TextRun& run : runs) {
    const int length = std::min(static_cast<int>(run.text.size()), grid.width);
    const int row = (8 * run.row + 4) * grid.height / kScreenHeight;
    // The run's centre, in the grid's columns.
    const int centre = (8 * run.column + 4 * static_cast<int>(run.text.size())) * grid.width / kScreenWidth;
    const int column = run.column == 0 ? 0 : std::clamp(centre - length / 2, 0, grid.width - length);
    const auto first = static_cast<std::size_t>(row * grid.width + column);
    if (std::any_of(taken.begin() + static_cast<long>(first), taken.begin() + static_cast<long>(first) + length,
                    [](bool t) { return t; }))
      continue;
    for (int i = 0; i < length; ++i) {
      const char c = run.text[static_cast<std::size_t>(i)];
      grid.cells[first + static_cast<std::size_t>(i)] = {static_cast<char32_t>(c), c == ' ' ? std::uint8_t{0} : kTextColour, 0};
      taken[first + static_cast<std::size_t>(i)] = true;
    }
  }
}

}  // namespace

CellGrid mapRaster(const Raster& raster, const PictureFit& fit) {
  std::vector<TextRun> runs;
  DotPicture pooled;
  DotView view{raster.data(), kScreenWidth, kScreenHeight};
  if (!fit.everyPixel()) {
    runs = findTextRuns(raster);
    Raster withoutText = raster;
    eraseText(withoutText, runs);
    pooled = poolRaster(withoutText, fit.dotColumns, fit.dotRows);
    view = {pooled.dots.data(), pooled.width, pooled.height};
  }
  CellGrid grid;
  grid.width = fit.columns;
  grid.height = fit.rows;
  grid.cells.reserve(static_cast<std::size_t>(grid.width * grid.height));
  switch (fit.style) {
    case CellStyle::halfBlocks: mapCells<1, 2, halfBlock>(view, grid); break;
    case CellStyle::sextants: mapCells<2, 3, sextant>(view, grid); break;
    case CellStyle::braille: mapCells<2, 4, brailleCell>(view, grid); break;
    case CellStyle::ascii: mapCells<1, 2, asciiCell>(view, grid); break;
  }
  writeText(grid, runs);
  return grid;
}

}  // namespace rr
