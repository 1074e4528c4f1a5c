#pragma once
// How a host shows the game's four colours: on the colour display they were
// made for, or on one of the monochrome monitors of the time, where the four
// colours come out as four shades of the phosphor. Only the hosts' drawing
// uses these; the raster, the trace and screenshots keep the game's colours.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "machine/screen.h"

namespace rr {

using Palette = std::array<Rgb, 4>;

// Adding a monitor is its name here and its row in monitor_colours.cpp; the
// command line, the settings, the core's option and the documents read them.
enum class Monitor { display, green, amber, white };

// The monitors by name, in the enum's order, the order they are offered.
std::span<const std::string_view> monitorNames();

std::string_view monitorName(Monitor monitor);
std::optional<Monitor> monitorNamed(std::string_view name);

// The four colours as `monitor` shows them (kPalette on the display).
const Palette& paletteOf(Monitor monitor);

// 0xRRGGBB of a colour.
constexpr std::uint32_t packRgb(const Rgb& c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace rr
