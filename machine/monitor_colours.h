#pragma once
// How a host shows the game's four colours: on the colour display they were
// made for, or on one of the monochrome monitors of the time, where the four
// colours come out as four shades of the phosphor. Only the hosts' drawing
// uses these; the raster, the trace and screenshots keep the game's colours.
#include <array>
#include <optional>
#include <string_view>

#include "machine/screen.h"

namespace rr {

using Palette = std::array<Rgb, 4>;

enum class Monitor { display, green, amber, white };

// The monitors by name, in the order they are offered.
inline constexpr std::array<std::string_view, 4> kMonitorNames{"display", "green", "amber", "white"};

std::string_view monitorName(Monitor monitor);
std::optional<Monitor> monitorNamed(std::string_view name);

// The four colours as `monitor` shows them (kPalette on the display).
const Palette& paletteOf(Monitor monitor);

// 0xRRGGBB of a colour.
constexpr std::uint32_t packRgb(const Rgb& c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace rr
