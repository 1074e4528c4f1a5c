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

struct MonitorRow {
  Monitor monitor;
  std::string_view name;
  Palette palette;
};

// One row a monitor, in the enum's order.
constexpr std::array kMonitors{
    MonitorRow{Monitor::display, "display", kPalette},
    MonitorRow{Monitor::green, "green", monochrome({0x33, 0xFF, 0x33})},  // green phosphor
    MonitorRow{Monitor::amber, "amber", monochrome({0xFF, 0xB0, 0x00})},  // amber phosphor
    MonitorRow{Monitor::white, "white", monochrome({0xF0, 0xF0, 0xFF})},  // the paper white of a white monitor
};
static_assert([] {
  for (std::size_t i = 0; i < kMonitors.size(); ++i)
    if (static_cast<std::size_t>(kMonitors[i].monitor) != i) return false;
  return true;
}(), "kMonitors holds every monitor once, in the enum's order");

constexpr auto kNames = [] {
  std::array<std::string_view, kMonitors.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kMonitors[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> monitorNames() { return kNames; }

std::string_view monitorName(Monitor monitor) { return kMonitors[static_cast<std::size_t>(monitor)].name; }

std::optional<Monitor> monitorNamed(std::string_view name) {
  for (const MonitorRow& row : kMonitors)
    if (row.name == name) return row.monitor;
  return std::nullopt;
}

const Palette& paletteOf(Monitor monitor) { return kMonitors[static_cast<std::size_t>(monitor)].palette; }

}  // namespace rr
