/*
 * Stretches the raster through precomputed taps: setLayout works out which source pixels each
 * output column and row mixes, and draw applies the column taps to whole source rows, then the row
 * taps between two such rows. outputRows and outputColumns search the same taps to turn a changed
 * raster area into the output area to draw. The taps are empty until setLayout has run and draw
 * indexes them unchecked, so its ranges must fit the current layout.
 */
#include "present/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/screen.h"

namespace rr {
namespace {

std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  if (a == b || weight == 0) return a;
  const std::uint32_t keep = 256 - weight;
  // Red and blue share one multiplication: the weights sum to 256, so blue reaches at most 0xFF00
  // and cannot carry into red at bit 16.
  const std::uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const std::uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return redBlue | green;
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::taps(int sourceSize, int factor, int outputSize) {
  const int repeated = sourceSize * factor;
  std::vector<Tap> out(static_cast<std::size_t>(std::max(outputSize, 0)));
  for (int i = 0; i < outputSize; ++i) {
    Tap& tap = out[static_cast<std::size_t>(i)];
    if (outputSize == repeated) {
      tap.a = tap.b = static_cast<std::uint16_t>(i / factor);
      continue;
    }
    // Linear sampling of the repeated picture at this output pixel's centre.
    const double u = std::max(0.0, (i + 0.5) * repeated / outputSize - 0.5);
    const int i0 = std::min(static_cast<int>(u), repeated - 1);
    const int i1 = std::min(i0 + 1, repeated - 1);
    // From 640 repeated columns (factor 2) to 800, output 2 has u = 1.5: repeated columns 1 and 2,
    // source pixels 0 and 1, weight 128. Output 1 has u = 0.7, which stays inside pixel 0 and
    // needs no blend.
    int weight = static_cast<int>(std::lround((u - i0) * 256));
    int a = i0 / factor, b = i1 / factor;
    if (weight >= 256) a = b, weight = 0;
    if (a == b) weight = 0;
    // Without a blend b equals a, so that reached does not count a source pixel that adds nothing.
    tap = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(weight ? b : a),
           static_cast<std::uint16_t>(weight)};
  }
  return out;
}

void PictureScaler::setLayout(const PictureLayout& layout) {
  columns_ = taps(kScreenWidth, layout.factorX, layout.picture.w);
  rows_ = taps(kScreenHeight, layout.factorY, layout.picture.h);
}

void PictureScaler::setPalette(const Palette& palette) {
  for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = packRgb(palette[i]);
}

namespace {

// The outputs whose taps reach sources [low, high].
void reached(const std::vector<PictureScaler::Tap>& taps, int low, int high, int& first, int& last) {
  // When no tap matches, first stays above last, an empty range that draw loops over zero times.
  first = static_cast<int>(taps.size());
  last = -1;
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const PictureScaler::Tap& tap = taps[static_cast<std::size_t>(i)];
    if ((tap.a >= low && tap.a <= high) || (tap.b >= low && tap.b <= high)) {
      first = std::min(first, i);
      last = i;
    }
  }
}

}  // namespace

void PictureScaler::outputRows(int top, int bottom, int& first, int& last) const { reached(rows_, top, bottom, first, last); }

void PictureScaler::outputColumns(int left, int right, int& first, int& last) const {
  reached(columns_, left, right, first, last);
}

void PictureScaler::sourceRow(const Raster& raster, int y, int firstX, int lastX, std::uint32_t* out) const {
  const std::uint8_t* row = &raster[static_cast<std::size_t>(y) * kScreenWidth];
  for (int x = firstX; x <= lastX; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    *out++ = blend(colours_[row[tap.a] & 3], colours_[row[tap.b] & 3], tap.weight);
  }
}

void PictureScaler::draw(const Raster& raster, int first, int last, int firstX, int lastX, std::uint32_t* out,
                         int pitchPixels) const {
  std::uint32_t* const start = out;
  const std::size_t w = static_cast<std::size_t>(std::max(lastX - firstX + 1, 0));
  std::vector<std::uint32_t>& upper = upper_;
  std::vector<std::uint32_t>& lower = lower_;
  if (upper.size() < w) upper.resize(w), lower.resize(w);
  // The buffers may hold rows of an earlier raster, so each draw starts with neither row known.
  int upperRow = -1, lowerRow = -1;
  const Tap* previous = nullptr;
  for (int i = first; i <= last; ++i, out += pitchPixels) {
    const Tap& tap = rows_[static_cast<std::size_t>(i)];
    // Rows repeated from the same source rows are copies of the one above.
    if (previous && tap.a == previous->a && tap.b == previous->b && tap.weight == previous->weight) {
      std::memcpy(out, out - pitchPixels, w * sizeof(std::uint32_t));
      continue;
    }
    previous = &tap;
    if (upperRow != tap.a) {
      // Going down the picture, the lower row of one pair is often the upper row of the next;
      // swapping saves rendering it again.
      if (lowerRow == tap.a) std::swap(upper, lower), std::swap(upperRow, lowerRow);
      else sourceRow(raster, tap.a, firstX, lastX, upper.data()), upperRow = tap.a;
    }
    if (tap.weight == 0) {
      std::memcpy(out, upper.data(), w * sizeof(std::uint32_t));
      continue;
    }
    if (lowerRow != tap.b) sourceRow(raster, tap.b, firstX, lastX, lower.data()), lowerRow = tap.b;
    for (std::size_t x = 0; x < w; ++x) out[x] = blend(upper[x], lower[x], tap.weight);
  }
  // Darkened afterwards: the rows above were copied undarkened.
  out = start;
  // Half plus a quarter leaves about three quarters (0x80 becomes 0x60), and the masks drop bits
  // shifted in from the neighbouring channel. The row number counts from the picture's top, so a
  // partial draw darkens the same rows as a full one.
  for (int i = first; i <= last; ++i, out += pitchPixels)
    if (scanlineRow(i))
      for (std::size_t x = 0; x < w; ++x) out[x] = (out[x] >> 1 & 0x7F7F7Fu) + (out[x] >> 2 & 0x3F3F3Fu);
}

}  // namespace rr
