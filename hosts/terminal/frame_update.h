#pragma once
// The bytes that bring the terminal from one picture of cells to the next:
// cursor moves and only the cells that differ, in the colours the terminal has.
#include <optional>
#include <string>
#include <string_view>

#include "machine/monitor_colours.h"
#include "hosts/terminal/cell_grid.h"

namespace rr {

// How colours are written: 24-bit, xterm's 256-colour palette, or the 16
// standard colours (the four display colours are among them).
enum class ColourMode { trueColour, palette256, palette16 };

// What a terminal can show, from TERM and COLORTERM (nullopt: not set).
// 24-bit where COLORTERM says so (truecolor, 24bit) or TERM names a direct-
// colour terminal, 256 colours where TERM names 256color, else 16. None for a
// terminal that cannot move the cursor: TERM unset, empty, or exactly "dumb"
// or "unknown" (no terminfo is looked up: any other type is taken).
std::optional<ColourMode> colourModeFor(std::optional<std::string_view> term, std::optional<std::string_view> colorterm);
// The same for this process's environment.
std::optional<ColourMode> colourModeFromEnvironment();
// Why the terminal named by TERM cannot show the game (for the refusal).
std::string cannotDrawText(std::optional<std::string_view> term);
// The same for this process's TERM.
std::string cannotDrawHereText();

// The escape that sets the foreground (layer 38) or background (48) to
// display colour `colour` as `palette` shows it (a monitor's colours).
void appendColour(std::string& out, int layer, std::uint8_t colour, ColourMode mode, const Palette& palette = kPalette);

// Where the picture's top-left cell sits on the terminal (0-based).
struct Placement {
  int row = 0;
  int column = 0;
};

// Appends to `out` what turns `previous` into `next`. A `previous` of another
// size (an empty grid after a clear) means every cell is written.
void appendFrameUpdate(std::string& out, const CellGrid& previous, const CellGrid& next, Placement at,
                       ColourMode mode = ColourMode::trueColour, const Palette& palette = kPalette);

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t code);

}  // namespace rr
