/*
 * Turns the difference between two grids of cells into terminal escape sequences and UTF-8 text.
 * appendFrameUpdate() walks the new grid row by row, remembering where the terminal's cursor
 * stands and which colours are set, so it sends a move or a colour only when the next written cell
 * needs one. Output is appended to the caller's string; writing it to the terminal is left to the
 * caller.
 */
#include "platform/terminal/frame_update.h"

#include <array>

namespace rr {
namespace {

void appendColour(std::string& out, int layer, std::uint8_t colour) {
  // The mask keeps the index inside the four colours: 5 becomes 1.
  const Rgb& c = kPalette[colour & 3];
  out += "\x1b[";
  out += std::to_string(layer);
  out += ";2;";
  out += std::to_string(c.r);
  out += ';';
  out += std::to_string(c.g);
  out += ';';
  out += std::to_string(c.b);
  out += 'm';
}

}  // namespace

// Each byte after the first carries six bits: U+2580 takes the three-byte branch and becomes E2 96
// 80.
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

void appendFrameUpdate(std::string& out, const CellGrid& previous, const CellGrid& next, Placement at) {
  const bool everything = previous.width != next.width || previous.height != next.height;
  int cursorRow = -1, cursorColumn = -1;
  int foreground = -1, background = -1;  // unknown at the start of an update
  for (int row = 0; row < next.height; ++row) {
    for (int column = 0; column < next.width; ++column) {
      const Cell& cell = next.at(column, row);
      if (!everything && previous.at(column, row) == cell) continue;
      // Neighbouring changed cells share one move. With the picture at row 1, column 10, changes
      // in columns 3 to 5 of row 2 send a single ESC[4;14H, as the terminal counts from 1.
      if (row != cursorRow || column != cursorColumn) {
        out += "\x1b[";
        out += std::to_string(at.row + row + 1);
        out += ';';
        out += std::to_string(at.column + column + 1);
        out += 'H';
      }
      // A space shows only its background, so its foreground is left as it is.
      if (cell.glyph != U' ' && cell.foreground != foreground) {
        appendColour(out, 38, cell.foreground);
        foreground = cell.foreground;
      }
      if (cell.background != background) {
        appendColour(out, 48, cell.background);
        background = cell.background;
      }
      appendUtf8(out, cell.glyph);
      cursorRow = row;
      cursorColumn = column + 1;
    }
  }
}

}  // namespace rr
