/*
 * Keeps the screen as one byte per pixel, holding colours 0 to 3, and draws points, lines, boxes,
 * captured images and 8x8 text into it. Text and graphics share this raster, so a printed
 * character replaces the whole cell beneath it. Methods that write pixels advance generation_.
 * Requests that are refused throw before they change a pixel or write a trace line.
 */
#include "machine/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/errors.h"
#include "machine/font8x8.h"
#include "machine/trace.h"

namespace rr {
namespace {

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
int clampX(int x) { return std::clamp(x, 0, kScreenWidth - 1); }
int clampY(int y) { return std::clamp(y, 0, kScreenHeight - 1); }
// -1 stands for colour 3; other numbers keep their two low bits.
int drawColour(int colour) { return colour & 3; }

std::string numbers(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    out += ' ';
    out += std::to_string(v);
  }
  return out;
}

}  // namespace

Screen::Screen() = default;

void Screen::clearRaster() {
  raster_.fill(0);
  row_ = 1;
  column_ = 1;
  ++generation_;
}

void Screen::setGraphicsMode() {
  graphics_ = true;
  clearRaster();
  if (trace_) trace_->write("setGraphicsMode");
}

void Screen::hideKeyLine() {
  // Changes no pixels; the call is only recorded in the trace.
  if (trace_) trace_->write("hideKeyLine");
}

void Screen::clear() {
  clearRaster();
  if (trace_) trace_->write("clear");
}

void Screen::setTextMode() {
  // Copied before the clear below wipes it; a call made in text mode leaves the earlier copy
  // alone.
  if (graphics_) lastGraphics_ = raster_;
  graphics_ = false;
  clearRaster();
}

void Screen::plot(int x, int y, int colour) {
  // A point off the screen draws nothing, but the call is still traced.
  if (onScreen(x, y)) {
    set(x, y, drawColour(colour));
    ++generation_;
  }
  if (trace_) trace_->write("plot" + numbers({x, y, colour}));
}

void Screen::drawLine(int x1, int y1, int x2, int y2, int colour) {
  // Walked from the first point: the minor offset of pixel k is k*m/n with
  // an exact half rounded away from the start.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx > dy;
  const int n = xMajor ? dx : dy, m = xMajor ? dy : dx;
  // Starting e at n / 2 is what rounds the halves. From (0,0) to (4,2), n is 4 and m is 2, and the
  // pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
  int x = x1, y = y1, e = n / 2;
  for (int k = 0; k <= n; ++k) {
    set(x, y, colour);
    e += m;
    if (e >= n && n > 0) {
      e -= n;
      if (xMajor) y += sy; else x += sx;
    }
    if (xMajor) x += sx; else y += sy;
  }
  ++generation_;
}

void Screen::line(int x1, int y1, int x2, int y2, int colour) {
  // Each end is clamped on its own, which keeps the walk on the screen but can change the slope of
  // a line that leaves it.
  drawLine(clampX(x1), clampY(y1), clampX(x2), clampY(y2), drawColour(colour));
  if (trace_) trace_->write("line" + numbers({x1, y1, x2, y2, colour}));
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
  // The corners may come in any order. A box wholly beyond one edge still fills pixels along that
  // edge, since clamping moves both corners onto it.
  const int left = std::min(clampX(x1), clampX(x2)), right = std::max(clampX(x1), clampX(x2));
  const int top = std::min(clampY(y1), clampY(y2)), bottom = std::max(clampY(y1), clampY(y2));
  for (int y = top; y <= bottom; ++y)
    std::memset(&raster_[y * kScreenWidth + left], drawColour(colour), right - left + 1);
  ++generation_;
  if (trace_) trace_->write("fillBox" + numbers({x1, y1, x2, y2, colour}));
}

int Screen::pointColour(int x, int y) {
  const int colour = onScreen(x, y) ? raster_[y * kScreenWidth + x] : -1;
  if (trace_) trace_->write("pointColour" + numbers({x, y, colour}));
  return colour;
}

void Screen::capture(int x1, int y1, int x2, int y2, std::span<std::uint8_t> store) {
  const long width = std::labs(long{x2} - x1) + 1, height = std::labs(long{y2} - y1) + 1;
  // Two bits a pixel, rounded up to whole bytes: a width of 5 needs 10 bits, so 2 bytes.
  const long rowBytes = (2 * width + 7) / 8;
  if (2 * width > 0xFFFF || imageBytes(width, height) > static_cast<long>(store.size()))
    fail(ErrorCode::illegalFunctionCall, site::capture);
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  // The header is the width in bits, then the height, each low byte first: an area 5 wide and 3
  // high starts 10, 0, 3, 0.
  store[0] = static_cast<std::uint8_t>(2 * width);
  store[1] = static_cast<std::uint8_t>((2 * width) >> 8);
  store[2] = static_cast<std::uint8_t>(height);
  store[3] = static_cast<std::uint8_t>(height >> 8);
  std::uint8_t* out = store.data() + 4;
  for (long j = 0; j < height; ++j, out += rowBytes) {
    // The pixels are ORed in below, so old contents of the store must go first.
    std::memset(out, 0, rowBytes);
    for (long i = 0; i < width; ++i) {
      const long x = left + i, y = top + j;
      // Parts of the area off the screen are stored as colour 0.
      const int colour = onScreen(x, y) ? raster_[y * kScreenWidth + x] : 0;
      // Four pixels share a byte, the leftmost in the top two bits: pixel 5 goes to byte 1,
      // shifted left by 4.
      out[i / 4] |= static_cast<std::uint8_t>(colour << (6 - 2 * (i % 4)));
    }
  }
  if (trace_) trace_->write("capture" + numbers({x1, y1, x2, y2, static_cast<int>(store.size())}));
}

void Screen::putXor(int x, int y, std::span<const std::uint8_t> image) {
  // The four header bytes must be there before the size can be read from them.
  if (image.size() < 4) fail(ErrorCode::illegalFunctionCall, site::putXor);
  const int width = (image[0] | image[1] << 8) / 2, height = image[2] | image[3] << 8;
  const long rowBytes = (2L * width + 7) / 8;
  // Nothing is ever clipped: the whole picture fits, or the put fails.
  if (x < 0 || y < 0 || long{x} + width - 1 >= kScreenWidth || long{y} + height - 1 >= kScreenHeight ||
      imageBytes(width, height) > static_cast<long>(image.size()))
    fail(ErrorCode::illegalFunctionCall, site::putXor);
  const std::uint8_t* row = image.data() + 4;
  for (int j = 0; j < height; ++j, row += rowBytes) {
    std::uint8_t* pixel = &raster_[(y + j) * kScreenWidth + x];
    // Colour 0 leaves a pixel as it is, and putting the same image again at the same place
    // restores what was there.
    for (int i = 0; i < width; ++i) pixel[i] ^= (row[i / 4] >> (6 - 2 * (i % 4))) & 3;
  }
  ++generation_;
  if (trace_)
    trace_->write("putXor" + numbers({x, y}) + ' ' + std::to_string(width) + 'x' + std::to_string(height));
}

void Screen::moveCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns)
    fail(ErrorCode::illegalFunctionCall, site::moveCursor);
  row_ = row;
  column_ = column;
  if (trace_) trace_->write("moveCursor" + numbers({row, column}));
}

void Screen::printChar(unsigned char code) {
  const Glyph& g = glyph(code);
  // Rows and columns count from 1: row 2, column 3 has its top-left pixel at x 16, y 8.
  const int left = 8 * (column_ - 1), top = 8 * (row_ - 1);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) set(left + c, top + r, (g[r] >> (7 - c)) & 1 ? 3 : 0);
  ++generation_;
  // The cursor moves on as soon as the last column is filled, so a printLine that ends exactly
  // there leaves an empty row after it.
  if (++column_ > kTextColumns) newLine();
}

void Screen::printRun(std::string_view text) {
  // A run too long for the rest of the row starts on a new one: with 3 columns left, 3 characters
  // stay and 4 move. At column 1 moving would gain nothing, so a long run just wraps.
  if (static_cast<long>(text.size()) > kTextColumns - (column_ - 1) && column_ != 1) newLine();
  for (char c : text) printChar(static_cast<unsigned char>(c));
}

void Screen::newLine() {
  column_ = 1;
  // From row 24 or 25 the cursor does not go down; the text scrolls and the cursor lands on row
  // 24.
  if (row_ < 24) {
    ++row_;
    return;
  }
  // Rows 1 to 24 move up one text row; row 25 keeps its pixels.
  std::memmove(&raster_[0], &raster_[8 * kScreenWidth], 184 * kScreenWidth);
  // Pixel rows 184 to 191 are text row 24, blanked for the new line.
  std::memset(&raster_[184 * kScreenWidth], 0, 8 * kScreenWidth);
  row_ = 24;
  ++generation_;
}

// Prints without a trace line, which the break and fatal reports use.
void Screen::writeText(std::string_view text) { printRun(text); }

void Screen::printText(std::string_view text) {
  printRun(text);
  if (trace_) trace_->write("printText " + quoted(text));
}

void Screen::printLine(std::string_view text) {
  printRun(text);
  newLine();
  if (trace_) trace_->write("printLine " + quoted(text));
}

}  // namespace rr
