#include "hosts/web/page_picture.h"

#include <algorithm>

namespace rr {

std::optional<PagePicture::Rows> PagePicture::update(const Raster& raster) {
  const auto rowDiffers = [&](int y) {
    const auto from = static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    return !std::equal(raster.begin() + from, raster.begin() + from + kScreenWidth, shown_.begin() + from);
  };
  int first = 0, last = kScreenHeight - 1;
  if (any_) {
    while (first < kScreenHeight && !rowDiffers(first)) ++first;
    if (first == kScreenHeight) return std::nullopt;
    while (!rowDiffers(last)) --last;
  }
  any_ = true;
  for (int i = first * kScreenWidth; i < (last + 1) * kScreenWidth; ++i) {
    const Rgb colour = kPalette[raster[i] & 3];
    std::uint8_t* out = &rgba_[4 * static_cast<std::size_t>(i)];
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = 255;
    shown_[i] = raster[i];
  }
  return Rows{first, last + 1 - first};
}

}  // namespace rr
