#pragma once
// The 320 x 200 four-colour screen with 40 x 25 text cells on the same raster.
// Its pixel rules are exact because the game reads its own drawing back.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace rr {

class Trace;

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 40;

using Raster = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;  // colour 0..3 a pixel

// The four display colours: black, light cyan, light magenta, white.
struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline constexpr std::array<Rgb, 4> kPalette{{{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

// Bytes an Image of w x h pixels takes: a 4-byte header, rows of 2 bits a pixel.
constexpr long imageBytes(long width, long height) { return 4 + height * ((2 * width + 7) / 8); }

class Screen {
 public:
  Screen();

  // The game's twelve operations.
  void setGraphicsMode();
  void hideKeyLine();
  void clear();
  void plot(int x, int y, int colour);
  void line(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  int pointColour(int x, int y);
  void capture(int x1, int y1, int x2, int y2, std::span<std::uint8_t> store);
  void putXor(int x, int y, std::span<const std::uint8_t> image);
  void moveCursor(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text);

  // Untraced text output for the program's own reports and its end.
  void writeText(std::string_view text);
  void newLine();
  // Back to the text mode of the start: cleared, the graphics gone.
  void setTextMode();

  // What the hosts show.
  const Raster& raster() const { return raster_; }
  bool graphicsMode() const { return graphics_; }
  // Rises with every change of the raster, so a host can tell cheaply
  // whether there is anything new to show.
  std::uint64_t generation() const { return generation_; }
  // The last picture of the graphics mode, kept when the display returns to text.
  const Raster& lastGraphicsPicture() const { return graphics_ ? raster_ : lastGraphics_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  void setTrace(Trace* trace) { trace_ = trace; }

 private:
  void set(int x, int y, int colour) { raster_[y * kScreenWidth + x] = static_cast<std::uint8_t>(colour); }
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  void printChar(unsigned char code);
  void printRun(std::string_view text);
  void clearRaster();

  Raster raster_{};
  Raster lastGraphics_{};
  bool graphics_ = false;
  int row_ = 1;
  int column_ = 1;
  std::uint64_t generation_ = 0;
  Trace* trace_ = nullptr;
};

}  // namespace rr
