/*
 * Chooses the character set and cell size that draw the picture in a terminal of given dimensions.
 * The locale and terminal variables become a GlyphSupport; fitPicture then runs fitStyle for each
 * set that support permits and keeps the one with the most dots. Nothing is stored between calls,
 * so a resize only needs another call with the same support.
 */
#include "hosts/terminal/picture_fit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "machine/screen.h"

namespace rr {
namespace {

// The picture's shape in cells when it is pooled: 8:5 (3.2 columns a row,
// cells twice as tall as wide), from 3.0 to 3.4 so that 80 x 24 and 120 x 40
// use the whole terminal.
constexpr double kWidestShape = 3.4;
constexpr double kNarrowestShape = 3.0;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

PictureFit fitStyle(CellStyle style, int columns, int rows) {
  const CellShape shape = cellShape(style);
  const int fullColumns = kScreenWidth / shape.columns;
  // Rounded up so the last pixel rows still get a cell: sextants need 67 rows, whose 201 dots the
  // return caps at 200.
  const int fullRows = (kScreenHeight + shape.rows - 1) / shape.rows;
  int fitColumns = std::min(columns, fullColumns);
  int fitRows = std::min(rows, fullRows);
  if (fitColumns < fullColumns || fitRows < fullRows) {
    // Columns are trimmed first, then rows from the trimmed columns: 200 x 24 becomes 81 x 24, and
    // 80 x 60 becomes 80 x 27.
    fitColumns = std::min(fitColumns, static_cast<int>(kWidestShape * fitRows));
    fitRows = std::min(fitRows, static_cast<int>((fitColumns + kNarrowestShape - 1) / kNarrowestShape));
  }
  return {style, fitColumns, fitRows, std::min(kScreenWidth, fitColumns * shape.columns),
          std::min(kScreenHeight, fitRows * shape.rows)};
}

}  // namespace

CellShape cellShape(CellStyle style) {
  switch (style) {
    case CellStyle::sextants: return {2, 3};
    case CellStyle::braille: return {2, 4};
    case CellStyle::halfBlocks:
    case CellStyle::ascii: break;
  }
  return {1, 2};
}

GlyphSupport glyphSupportFor(std::optional<std::string_view> locale, std::optional<std::string_view> term,
                             std::optional<std::string_view> termProgram) {
  std::string name(locale.value_or(""));
  // Taken as unsigned char because tolower is undefined for negative values other than EOF; lower
  // case lets both UTF-8 and utf8 spellings match.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!contains(name, "utf-8") && !contains(name, "utf8")) return {false, false, false};
  const std::string_view terminal = term.value_or("");
  if (terminal == "linux") return {true, false, false};
  const bool drawsSextants = terminal == "xterm-kitty" || terminal.starts_with("foot") || termProgram == "WezTerm";
  return {true, true, drawsSextants};
}

GlyphSupport glyphSupportFromEnvironment() {
  std::optional<std::string_view> locale;
  // The first non-empty variable decides even when it names no UTF-8: LC_ALL=C gives ASCII
  // whatever LANG says.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const auto value = environment(name); value && !value->empty()) {
      locale = value;
      break;
    }
  return glyphSupportFor(locale, environment("TERM"), environment("TERM_PROGRAM"));
}

bool canShowPicture(int columns, int rows) { return columns >= kMinimumColumns && rows >= kMinimumRows; }

bool PictureFit::everyPixel() const { return dotColumns == kScreenWidth && dotRows == kScreenHeight; }

std::optional<PictureFit> fitPicture(int columns, int rows, GlyphSupport support) {
  if (!canShowPicture(columns, rows)) return std::nullopt;
  if (!support.unicode) return fitStyle(CellStyle::ascii, columns, rows);
  // In order of preference among sets that keep as many pixels.
  std::optional<PictureFit> best;
  for (CellStyle style : {CellStyle::halfBlocks, CellStyle::sextants, CellStyle::braille}) {
    if ((style == CellStyle::sextants && !support.sextants) || (style == CellStyle::braille && !support.braille))
      continue;
    const PictureFit fit = fitStyle(style, columns, rows);
    // Strictly greater, so a tie keeps the earlier set; at 80 x 24 braille's 160 x 96 dots beat
    // half blocks' 80 x 48.
    if (!best || fit.dotColumns * fit.dotRows > best->dotColumns * best->dotRows) best = fit;
  }
  return best;
}

// The pixel dimensions are at least any set's full cell counts, so fitStyle trims nothing.
PictureFit fullSize(CellStyle style) { return fitStyle(style, kScreenWidth, kScreenHeight); }

}  // namespace rr
