#pragma once
// The picture as the page's canvas takes it: RGBA bytes at the canvas's size,
// each pixel repeated by the whole-number factors (the browser smooths only
// the remainder as it places the canvas), and only the rectangle a change
// reaches drawn again (a riding frame changes the rider: some 16 x 18 raster
// pixels, a fiftieth of the picture). The page then puts that rectangle
// straight on its canvas, one call and no scaling of its own.
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/screen.h"
#include "present/picture_scaler.h"

namespace rr {

class PagePicture {
 public:
  // Raster rows [first, first + count), columns [left, left + columns).
  struct Area {
    int first, count, left = 0, columns = kScreenWidth;
    bool operator==(const Area&) const = default;
  };

  PagePicture();
  // The canvas's factors: it is kScreenWidth * factorX wide. Draws the whole
  // picture again at the new size when they change, and answers whether they
  // did once there is a picture.
  bool setFactors(int factorX, int factorY);
  // Takes the raster; answers the rectangle of raster pixels that changed
  // since the last one (all of them the first time), now drawn, or nothing
  // when none did.
  std::optional<Area> update(const Raster& raster);
  int width() const { return scaler_.width(); }
  int height() const { return scaler_.height(); }
  // width() x height() pixels, 4 bytes each: r, g, b, 255.
  const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }

 private:
  void draw(const Area& area);

  Raster shown_{};
  bool any_ = false;
  PictureScaler scaler_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace rr
