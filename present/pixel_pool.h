#pragma once
// The raster pooled into fewer dots, for a display too small to give every
// pixel a dot of its own. A dot is lit when any pixel it covers is lit, so a
// one-pixel road, a ramp's edge or a lone pixel survives every scale (taking
// one pixel a dot, as plain decimation does, would drop most of them).
#include <cstdint>
#include <vector>

#include "machine/screen.h"

namespace rr {

struct DotPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> dots;  // display colour 0..3, row by row
  std::uint8_t at(int x, int y) const { return dots[static_cast<std::size_t>(y * width + x)]; }
};

// The first of the `size` pixels (along one axis) that dot `index` of
// `dots` covers; dot i covers [poolStart(i), poolStart(i + 1)), whole pixels,
// every dot at least one, their counts differing by at most one.
constexpr int poolStart(int index, int dots, int size) { return index * size / dots; }

// Pools `raster` into width x height dots (1..320 by 1..200; the full size
// gives the raster itself). A dot's colour is the most frequent lit colour of
// its pixels (a tie goes to the brighter one, white over magenta over cyan),
// black only when every pixel it covers is black.
DotPicture poolRaster(const Raster& raster, int width, int height);

}  // namespace rr
