#include "hosts/terminal/cell_grid.h"

#include <array>

namespace rr {
namespace {

constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kBrailleBase = U'\u2800';
// The dot bit of each pixel of a 2 x 4 braille cell, [row][column].
constexpr std::array<std::array<std::uint8_t, 2>, 4> kDotBits{{{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}}};

std::uint8_t pixel(const Raster& raster, int x, int y) { return raster[static_cast<std::size_t>(y * kScreenWidth + x)]; }

Cell halfBlock(const Raster& raster, int column, int row) {
  const std::uint8_t top = pixel(raster, column, 2 * row);
  const std::uint8_t bottom = pixel(raster, column, 2 * row + 1);
  if (top == bottom) return {U' ', top, bottom};
  return {kUpperHalf, top, bottom};
}

Cell brailleCell(const Raster& raster, int column, int row) {
  std::array<int, 4> count{};
  unsigned dots = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const std::uint8_t colour = pixel(raster, 2 * column + dx, 4 * row + dy) & 3;
      if (colour == 0) continue;
      dots |= kDotBits[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx)];
      ++count[colour];
    }
  if (dots == 0) return {};
  std::uint8_t best = 3;
  for (std::uint8_t colour = 3; colour >= 1; --colour)
    if (count[colour] > count[best]) best = colour;
  return {kBrailleBase + dots, best, 0};
}

}  // namespace

std::optional<CellStyle> styleFor(int columns, int rows) {
  if (columns >= kHalfBlockColumns && rows >= kHalfBlockRows) return CellStyle::halfBlocks;
  if (columns >= kBrailleColumns && rows >= kBrailleRows) return CellStyle::braille;
  return std::nullopt;
}

CellGrid mapRaster(const Raster& raster, CellStyle style) {
  CellGrid grid;
  const bool half = style == CellStyle::halfBlocks;
  grid.width = half ? kHalfBlockColumns : kBrailleColumns;
  grid.height = half ? kHalfBlockRows : kBrailleRows;
  grid.cells.reserve(static_cast<std::size_t>(grid.width * grid.height));
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column)
      grid.cells.push_back(half ? halfBlock(raster, column, row) : brailleCell(raster, column, row));
  return grid;
}

}  // namespace rr
