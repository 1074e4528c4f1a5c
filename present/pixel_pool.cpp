/*
 * Shrinks the raster by counting colours: each pixel of a row of dots adds to its dot's four
 * counters, and the most frequent lit colour wins. poolStart sets the edges on both axes, so the
 * dots tile the raster with no gap or overlap.
 */
#include "present/pixel_pool.h"

#include <algorithm>
#include <array>

namespace rr {

DotPicture poolRaster(const Raster& raster, int width, int height) {
  // The lower bound of 1 keeps poolStart from dividing by zero.
  width = std::clamp(width, 1, kScreenWidth);
  height = std::clamp(height, 1, kScreenHeight);
  if (width == kScreenWidth && height == kScreenHeight) return {width, height, {raster.begin(), raster.end()}};
  DotPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  // The dot column of every pixel column, worked out once.
  std::array<int, kScreenWidth> dotOfColumn{};
  // With 3 dots over 320 columns the starts are 0, 106 and 213, so the dots cover 106, 107 and 107
  // columns.
  for (int dot = 0; dot < width; ++dot)
    for (int x = poolStart(dot, width, kScreenWidth); x < poolStart(dot + 1, width, kScreenWidth); ++x)
      dotOfColumn[static_cast<std::size_t>(x)] = dot;
  // One dot over the whole raster counts 320 x 200 = 64000 pixels, which still fits 16 bits.
  std::vector<std::array<std::uint16_t, 4>> counts(static_cast<std::size_t>(width));
  for (int row = 0; row < height; ++row) {
    std::fill(counts.begin(), counts.end(), std::array<std::uint16_t, 4>{});
    for (int y = poolStart(row, height, kScreenHeight); y < poolStart(row + 1, height, kScreenHeight); ++y) {
      const std::uint8_t* line = &raster[static_cast<std::size_t>(y * kScreenWidth)];
      for (int x = 0; x < kScreenWidth; ++x) ++counts[static_cast<std::size_t>(dotOfColumn[static_cast<std::size_t>(x)])][line[x] & 3];
    }
    std::uint8_t* out = &picture.dots[static_cast<std::size_t>(row * width)];
    for (int dot = 0; dot < width; ++dot) {
      const auto& count = counts[static_cast<std::size_t>(dot)];
      std::uint8_t best = 0;
      // Counting down with a strict comparison gives a tie to the higher colour: counts {50, 4, 4,
      // 1} take 3 first, then 2 with 4 > 1, and 1 cannot displace it.
      for (std::uint8_t colour = 3; colour >= 1; --colour)
        if (count[colour] > 0 && (best == 0 || count[colour] > count[best])) best = colour;
      out[dot] = best;
    }
  }
  return picture;
}

}  // namespace rr
