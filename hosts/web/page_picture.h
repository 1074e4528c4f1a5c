#pragma once
// The picture as the page's canvas takes it: RGBA bytes, and only the rows a
// change reaches are converted again (a riding frame changes a few dozen).
// Done here rather than in the page's script, whose first run of it, before
// the title shows, is not yet compiled.
#include <array>
#include <cstdint>
#include <optional>

#include "machine/screen.h"

namespace rr {

class PagePicture {
 public:
  struct Rows {
    int first, count;
    bool operator==(const Rows&) const = default;
  };

  // Takes the raster; answers the rows that changed since the last one (all
  // of them the first time), now converted, or nothing when none did.
  std::optional<Rows> update(const Raster& raster);
  // kScreenWidth x kScreenHeight pixels, 4 bytes each: r, g, b, 255.
  const std::uint8_t* rgba() const { return rgba_.data(); }

 private:
  Raster shown_{};
  bool any_ = false;
  std::array<std::uint8_t, 4 * kScreenWidth * kScreenHeight> rgba_{};
};

}  // namespace rr
