/*
 * Writes the escape sequences that turn one grid of cells on the terminal into the next.
 * appendFrameUpdate walks the new grid, skips unchanged cells and emits a cursor move or a colour
 * only where the terminal's state differs from what the cell needs. appendColour expresses a
 * palette entry in the colour mode, falling back to the nearest colour where the mode has no exact
 * one. That mode comes from the environment through colourModeFor, and no mode means that the game
 * cannot be drawn.
 */
#include "hosts/terminal/frame_update.h"

#include <array>
#include <cstdlib>

namespace rr {
namespace {

// The 16 standard colours as the PC's display showed them: the four display
// colours are exactly black, bright cyan, bright magenta and bright white.
constexpr Rgb kStandard16[] = {
    {0, 0, 0},       {0xAA, 0, 0},    {0, 0xAA, 0},    {0xAA, 0x55, 0},    {0, 0, 0xAA},    {0xAA, 0, 0xAA},
    {0, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55}, {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// The squared distance is enough for comparing, and saves the root.
int distance(const Rgb& a, const Rgb& b) {
  const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

int nearestStandard(const Rgb& c) {
  // Ties keep the lower index, since only a strictly smaller distance replaces it.
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (distance(c, kStandard16[i]) < distance(c, kStandard16[best])) best = i;
  return best;
}

// xterm's 6 x 6 x 6 colour cube (indices 16 to 231), which themes leave alone.
int nearestCube(const Rgb& c) {
  // The levels are unevenly spaced, so each channel is searched rather than divided. For {0, 0xAA,
  // 0xAA}, 170 is nearest to 175, level 3, which gives 16 + 0 + 18 + 3 = 37.
  constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  auto level = [&](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (std::abs(v - kLevels[i]) < std::abs(v - kLevels[best])) best = i;
    return best;
  };
  return 16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::optional<ColourMode> colourModeFor(std::optional<std::string_view> term, std::optional<std::string_view> colorterm) {
  // Comes before the look at COLORTERM, so a terminal that cannot move the cursor is refused even
  // if it claims true colour.
  if (!term || term->empty() || *term == "dumb" || *term == "unknown") return std::nullopt;
  // COLORTERM outranks TERM here: xterm-256color with truecolor gets true colour. Other values of
  // it are ignored and TERM decides.
  if (colorterm && (*colorterm == "truecolor" || *colorterm == "24bit")) return ColourMode::trueColour;
  if (contains(*term, "direct")) return ColourMode::trueColour;
  if (contains(*term, "256color")) return ColourMode::palette256;
  return ColourMode::palette16;
}

std::optional<ColourMode> colourModeFromEnvironment() {
  return colourModeFor(environment("TERM"), environment("COLORTERM"));
}

std::string cannotDrawText(std::optional<std::string_view> term) {
  const std::string which = !term ? "TERM is not set" : term->empty() ? "TERM is empty" : "TERM is '" + std::string(*term) + "'";
  return which + ": this terminal cannot move the cursor, so the game cannot be drawn in it "
                 "(set TERM to the terminal's type, such as xterm-256color, or use --window)";
}

std::string cannotDrawHereText() { return cannotDrawText(environment("TERM")); }

void appendColour(std::string& out, int layer, std::uint8_t colour, ColourMode mode, const Palette& palette) {
  // The mask keeps the index within the four display colours. The layer is 38 for the foreground
  // or 48 for the background, the codes that open an extended colour.
  const Rgb& c = palette[colour & 3];
  out += "\x1b[";
  switch (mode) {
    case ColourMode::trueColour:
      out += std::to_string(layer) + ";2;" + std::to_string(c.r) + ';' + std::to_string(c.g) + ';' +
             std::to_string(c.b);
      break;
    case ColourMode::palette256:
      out += std::to_string(layer) + ";5;" + std::to_string(nearestCube(c));
      break;
    case ColourMode::palette16: {
      // 30-37 / 40-47 for the dark eight, 90-97 / 100-107 for the bright ones.
      const int index = nearestStandard(c);
      // Bright cyan is index 14, so it becomes 90 + 6 = 96 as a foreground and 106 as a
      // background.
      const int base = layer == 38 ? (index < 8 ? 30 : 90) : (index < 8 ? 40 : 100);
      out += std::to_string(base + index % 8);
      break;
    }
  }
  out += 'm';
}

// The first byte tells the length and each later one carries six bits. The upper half block,
// U+2580, becomes E2 96 80.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void appendFrameUpdate(std::string& out, const CellGrid& previous, const CellGrid& next, Placement at,
                       ColourMode mode, const Palette& palette) {
  // With different sizes the same position means another cell, or none at all, so the old grid is
  // not read. An empty previous grid therefore forces a full repaint, as is needed after the
  // screen was cleared.
  const bool everything = previous.width != next.width || previous.height != next.height;
  // -1 matches no cell, so the first one drawn gets a cursor move and its background colour.
  int cursorRow = -1, cursorColumn = -1;
  int foreground = -1, background = -1;  // unknown at the start of an update
  for (int row = 0; row < next.height; ++row) {
    for (int column = 0; column < next.width; ++column) {
      const Cell& cell = next.at(column, row);
      if (!everything && previous.at(column, row) == cell) continue;
      // Neighbouring changed cells need no move, because writing a glyph advances the cursor.
      // Terminal positions count from 1: row 3, column 5 with no offset is sent as 4;6.
      if (row != cursorRow || column != cursorColumn) {
        out += "\x1b[";
        out += std::to_string(at.row + row + 1);
        out += ';';
        out += std::to_string(at.column + column + 1);
        out += 'H';
      }
      // A space shows only its background, so its foreground is left as it is.
      if (cell.glyph != U' ' && cell.foreground != foreground) {
        appendColour(out, 38, cell.foreground, mode, palette);
        foreground = cell.foreground;
      }
      // Colours stay in force across cursor moves, so they are tracked over the whole update and
      // not per row.
      if (cell.background != background) {
        appendColour(out, 48, cell.background, mode, palette);
        background = cell.background;
      }
      appendUtf8(out, cell.glyph);
      // Assumes that each glyph takes one column. At the end of a row the row number differs, so
      // the next cell drawn gets a move of its own.
      cursorRow = row;
      cursorColumn = column + 1;
    }
  }
}

}  // namespace rr
