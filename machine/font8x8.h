#pragma once
#include <array>
#include <cstdint>
namespace rr {
using Glyph = std::array<std::uint8_t, 8>;   // 8 rows top to bottom; bit 7 is the leftmost pixel
// The glyph of a character; codes outside 32..126 give a blank cell.
const Glyph& glyph(unsigned char code);
}
