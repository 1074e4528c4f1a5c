#pragma once
// Draws the 320 x 200 raster at the picture's size in the window: each pixel
// repeated by the whole factors, then the remainder smoothed linearly, in one
// pass. Only the rows a change of the raster touches are redrawn, so a
// riding frame costs a few rows, not the window.
#include <cstdint>
#include <vector>

#include "machine/monitor_colours.h"
#include "machine/screen.h"
#include "present/picture_layout.h"

namespace rr {

class PictureScaler {
 public:
  // Where each output column (or row) takes its colour from: source pixel a,
  // blended with b by weight/256.
  struct Tap {
    std::uint16_t a = 0, b = 0, weight = 0;
  };
  // The taps for `sourceSize` pixels repeated `factor` times and then
  // stretched linearly to `outputSize` (none needed when that is exact).
  static std::vector<Tap> taps(int sourceSize, int factor, int outputSize);

  void setLayout(const PictureLayout& layout);
  // The monitor's colours (the display's by default).
  void setPalette(const Palette& palette);
  // Every other output row darkened, as a monitor's scan lines, where the
  // picture has at least two output rows a raster row.
  void setScanlines(bool on) { scanlines_ = on; }
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  // The output rows that raster rows [top, bottom] reach.
  void outputRows(int top, int bottom, int& first, int& last) const;
  // The output columns that raster columns [left, right] reach.
  void outputColumns(int left, int right, int& first, int& last) const;
  // Draws output rows [first, last] as 0xRRGGBB into `out` (row `first` at `out`).
  void draw(const Raster& raster, int first, int last, std::uint32_t* out, int pitchPixels) const {
    draw(raster, first, last, 0, width() - 1, out, pitchPixels);
  }
  // Draws output columns [firstX, lastX] of output rows [first, last] into
  // `out` (row `first`, column `firstX` at `out`).
  void draw(const Raster& raster, int first, int last, int firstX, int lastX, std::uint32_t* out,
            int pitchPixels) const;

 private:
  void sourceRow(const Raster& raster, int y, int firstX, int lastX, std::uint32_t* out) const;
  bool scanlineRow(int i) const { return scanlines_ && (i & 1) && height() >= 2 * kScreenHeight; }

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::array<std::uint32_t, 4> colours_{packRgb(kPalette[0]), packRgb(kPalette[1]), packRgb(kPalette[2]),
                                        packRgb(kPalette[3])};
  bool scanlines_ = false;
  // Two source rows in the monitor's colours, kept from draw to draw.
  mutable std::vector<std::uint32_t> upper_, lower_;
};

}  // namespace rr
