#pragma once
// Which characters draw the picture in a terminal of a given size, and how
// many cells it takes. Each set gives a cell a few dots:
//   half blocks  ▀      1 x 2   every pixel at 320 x 100 cells, its colours exact
//   sextants     🬀..🬻   2 x 3   every pixel at 160 x 67 (two colours a cell)
//   braille      ⠁..⣿   2 x 4   every pixel at 160 x 50 (one colour a cell, on black)
//   ASCII        " _    1 x 2   where the locale is not UTF-8
// The set that keeps the most of the 320 x 200 pixels wins; among sets that
// keep as many (every pixel, on a large terminal) the solid one. Smaller than
// its full size, a set pools the pixels (present/pixel_pool.h) and keeps the
// picture's shape near 8:5, cells being about twice as tall as wide.
#include <optional>
#include <string_view>

namespace rr {

enum class CellStyle { halfBlocks, sextants, braille, ascii };

// The dots of one cell of a set.
struct CellShape {
  int columns = 1;
  int rows = 2;
};
CellShape cellShape(CellStyle style);

// The sets a terminal can show. Not UTF-8: ASCII only. The Linux console's
// font has the half blocks but no braille. Sextants are new (Unicode 13) and
// missing from most fonts, so only terminals known to draw them themselves
// get them: kitty, foot and WezTerm.
struct GlyphSupport {
  bool unicode = true;
  bool braille = true;
  bool sextants = false;
  bool operator==(const GlyphSupport&) const = default;
};
GlyphSupport glyphSupportFor(std::optional<std::string_view> locale, std::optional<std::string_view> term,
                             std::optional<std::string_view> termProgram);
// The same for this process: the locale from LC_ALL, LC_CTYPE or LANG (the first set).
GlyphSupport glyphSupportFromEnvironment();

// The smallest terminal the game plays in.
inline constexpr int kMinimumColumns = 80;
inline constexpr int kMinimumRows = 24;
// Whether a terminal of this size can show the picture (at least 80 x 24).
// The hook for a rule that acts on a terminal too small to play in.
bool canShowPicture(int columns, int rows);

struct PictureFit {
  CellStyle style = CellStyle::halfBlocks;
  int columns = 0;  // the picture's cells
  int rows = 0;
  int dotColumns = 0;  // the dots the raster is pooled to: 320 x 200 keeps every pixel
  int dotRows = 0;
  bool everyPixel() const;
  bool operator==(const PictureFit&) const = default;
};

// The set and size of the picture in a terminal of columns x rows; none
// below 80 x 24.
std::optional<PictureFit> fitPicture(int columns, int rows, GlyphSupport support);
// A set at its full size, every pixel kept.
PictureFit fullSize(CellStyle style);

}  // namespace rr
