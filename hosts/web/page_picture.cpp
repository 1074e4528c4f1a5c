#include "hosts/web/page_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rr {
namespace {

// The scaler packs colours as 0xRRGGBB; the canvas takes bytes r, g, b, a,
// which a little-endian word holds as 0xAABBGGRR: red and blue trade places.
Palette swappedRedBlue() {
  Palette out = kPalette;
  for (Rgb& c : out) std::swap(c.r, c.b);
  return out;
}

std::uint64_t word(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The first and last pixels of raster row y that differ, or nothing, eight
// bytes at a time: byte by byte, this search was the page's busiest code
// while riding.
std::optional<std::pair<int, int>> changedSpan(const Raster& a, const Raster& b, int y) {
  static_assert(kScreenWidth % 8 == 0);
  const std::uint8_t* p = a.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
  const std::uint8_t* q = b.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
  int left = 0;
  while (left < kScreenWidth && word(p + left) == word(q + left)) left += 8;
  if (left == kScreenWidth) return std::nullopt;
  while (p[left] == q[left]) ++left;
  int right = kScreenWidth - 8;
  while (word(p + right) == word(q + right)) right -= 8;
  right += 7;
  while (p[right] == q[right]) --right;
  return std::pair{left, right};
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
  if (any_) draw(Area{0, kScreenHeight});
  return any_;
}

std::optional<PagePicture::Area> PagePicture::update(const Raster& raster) {
  Area area{0, kScreenHeight};
  if (any_) {
    int first = -1, last = -1, left = kScreenWidth, right = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
      if (const auto span = changedSpan(raster, shown_, y)) {
        if (first < 0) first = y;
        last = y;
        left = std::min(left, span->first);
        right = std::max(right, span->second);
      }
    }
    if (first < 0) return std::nullopt;
    area = {first, last + 1 - first, left, right + 1 - left};
  }
  any_ = true;
  std::copy(raster.begin() + area.first * kScreenWidth, raster.begin() + (area.first + area.count) * kScreenWidth,
            shown_.begin() + area.first * kScreenWidth);
  if (pixels_.empty()) setFactors(1, 1);
  draw(area);
  return area;
}

void PagePicture::draw(const Area& area) {
  int top = 0, bottom = -1, firstX = 0, lastX = -1;
  scaler_.outputRows(area.first, area.first + area.count - 1, top, bottom);
  scaler_.outputColumns(area.left, area.left + area.columns - 1, firstX, lastX);
  const std::size_t pitch = static_cast<std::size_t>(width());
  std::uint32_t* out = &pixels_[static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(firstX)];
  scaler_.draw(shown_, top, bottom, firstX, lastX, out, width());
  // Opaque: the scaler leaves the top byte clear.
  for (int y = top; y <= bottom; ++y, out += pitch)
    for (int x = 0; x <= lastX - firstX; ++x) out[x] |= 0xFF000000u;
}

}  // namespace rr
