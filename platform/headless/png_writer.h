#pragma once
// Writes the raster as a PNG in the four display colours.
#include <string>

#include "platform/screen.h"

namespace rr {

// Black, light cyan, light magenta, white.
struct Rgb {
  std::uint8_t r, g, b;
};
inline constexpr Rgb kPalette[4] = {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};

// Answers an error text, empty on success.
std::string writePng(const std::string& path, const Raster& raster);

}  // namespace rr
