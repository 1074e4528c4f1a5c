#include "machine/monitor_colours.h"

namespace rr {
namespace {

// A monochrome monitor lights each colour by its brightness on the colour
// display: black, magenta, cyan and white in rising order, spread so that the
// two middle shades stay apart.
constexpr std::array<int, 4> kShade{0, 176, 112, 255};  // per colour number, of 255

constexpr Rgb lit(Rgb phosphor, int shade) {
  return {static_cast<std::uint8_t>(phosphor.r * shade / 255), static_cast<std::uint8_t>(phosphor.g * shade / 255),
          static_cast<std::uint8_t>(phosphor.b * shade / 255)};
}

constexpr Palette monochrome(Rgb phosphor) {
  return {lit(phosphor, kShade[0]), lit(phosphor, kShade[1]), lit(phosphor, kShade[2]), lit(phosphor, kShade[3])};
}

constexpr std::array<Palette, 4> kPalettes{
    kPalette,
    monochrome({0x33, 0xFF, 0x33}),  // green phosphor
    monochrome({0xFF, 0xB0, 0x00}),  // amber phosphor
    monochrome({0xF0, 0xF0, 0xFF}),  // the paper white of a white monitor
};

}  // namespace

std::string_view monitorName(Monitor monitor) { return kMonitorNames[static_cast<std::size_t>(monitor)]; }

std::optional<Monitor> monitorNamed(std::string_view name) {
  for (std::size_t i = 0; i < kMonitorNames.size(); ++i)
    if (kMonitorNames[i] == name) return static_cast<Monitor>(i);
  return std::nullopt;
}

const Palette& paletteOf(Monitor monitor) { return kPalettes[static_cast<std::size_t>(monitor)]; }

}  // namespace rr
