#include "hosts/web/page_picture.h"

#include <algorithm>
#include <cstring>

namespace rr {
namespace {

// The scaler packs colours as 0xRRGGBB; the canvas takes bytes r, g, b, a,
// which a little-endian word holds as 0xAABBGGRR: red and blue trade places.
Palette swappedRedBlue() {
  Palette out = kPalette;
  for (Rgb& c : out) std::swap(c.r, c.b);
  return out;
}

// Whether raster row y differs, eight bytes at a time: byte by byte, this
// search for the changed rows was the page's busiest code while riding.
bool rowDiffers(const Raster& a, const Raster& b, int y) {
  static_assert(kScreenWidth % 8 == 0);
  const std::uint8_t* p = a.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
  const std::uint8_t* q = b.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
  for (int x = 0; x < kScreenWidth; x += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, p + x, 8);
    std::memcpy(&v, q + x, 8);
    if (u != v) return true;
  }
  return false;
}

}  // namespace

PagePicture::PagePicture() { scaler_.setPalette(swappedRedBlue()); }

bool PagePicture::setFactors(int factorX, int factorY) {
  factorX = std::max(factorX, 1);
  factorY = std::max(factorY, 1);
  if (width() == kScreenWidth * factorX && height() == kScreenHeight * factorY) return false;
  PictureLayout layout;
  layout.picture = {0, 0, kScreenWidth * factorX, kScreenHeight * factorY};
  layout.factorX = factorX;
  layout.factorY = factorY;
  scaler_.setLayout(layout);
  pixels_.assign(static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()), 0xFF000000u);
  if (any_) draw(0, kScreenHeight - 1);
  return any_;
}

std::optional<PagePicture::Rows> PagePicture::update(const Raster& raster) {
  int first = 0, last = kScreenHeight - 1;
  if (any_) {
    while (first < kScreenHeight && !rowDiffers(raster, shown_, first)) ++first;
    if (first == kScreenHeight) return std::nullopt;
    while (!rowDiffers(raster, shown_, last)) --last;
  }
  any_ = true;
  std::copy(raster.begin() + first * kScreenWidth, raster.begin() + (last + 1) * kScreenWidth,
            shown_.begin() + first * kScreenWidth);
  if (pixels_.empty()) setFactors(1, 1);
  draw(first, last);
  return Rows{first, last + 1 - first};
}

void PagePicture::draw(int first, int last) {
  int top = 0, bottom = -1;
  scaler_.outputRows(first, last, top, bottom);
  std::uint32_t* out = &pixels_[static_cast<std::size_t>(top) * static_cast<std::size_t>(width())];
  scaler_.draw(shown_, top, bottom, out, width());
  // Opaque: the scaler leaves the top byte clear.
  std::uint32_t* const end = &pixels_[static_cast<std::size_t>(bottom + 1) * static_cast<std::size_t>(width())];
  for (std::uint32_t* p = out; p != end; ++p) *p |= 0xFF000000u;
}

}  // namespace rr
