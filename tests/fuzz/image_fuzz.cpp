// The bytes of a put image come from the game's own stores, which the game can
// fill with anything. Whatever they hold, a put either fails with ServiceError
// and changes nothing, or changes only the pixels of its own rectangle.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "machine/errors.h"
#include "machine/screen.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "image put invariant broken: %s\n", what);
    std::abort();
  }
}

int anyPosition(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return in.ConsumeIntegralInRange(-3, 322);
    case 1: return in.ConsumeIntegral<std::int16_t>();
    default: return in.ConsumeIntegral<int>();
  }
}

// A picture that makes every changed pixel visible, put in the kept graphics
// picture as well so a write past the raster's end shows up there.
std::unique_ptr<rr::Screen> patternedScreen() {
  auto screen = std::make_unique<rr::Screen>();
  screen->setGraphicsMode();
  for (int y = 0; y < rr::kScreenHeight; y += 2) screen->line(0, y, rr::kScreenWidth - 1, y, y / 2 + 1);
  screen->setTextMode();
  for (int y = 1; y < rr::kScreenHeight; y += 3) screen->line(0, y, rr::kScreenWidth - 1, y, y);
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<rr::Screen> pattern = patternedScreen();
  FuzzedDataProvider in(data, size);
  const int x = anyPosition(in), y = anyPosition(in);
  const std::vector<std::uint8_t> image = in.ConsumeRemainingBytes<std::uint8_t>();

  auto screen = std::make_unique<rr::Screen>(*pattern);
  try {
    screen->putXor(x, y, image);
  } catch (const rr::ServiceError& error) {
    check(error.code == rr::ErrorCode::illegalFunctionCall, "a bad put is an illegal function call");
    check(screen->raster() == pattern->raster(), "a failed put changes nothing");
    check(screen->lastGraphicsPicture() == pattern->lastGraphicsPicture(), "a failed put changes nothing");
    return 0;
  }

  check(image.size() >= 4, "a put needs at least the header");
  const int width = (image[0] | image[1] << 8) / 2, height = image[2] | image[3] << 8;
  check(x >= 0 && y >= 0 && long{x} + width <= rr::kScreenWidth && long{y} + height <= rr::kScreenHeight,
        "a put that succeeds lies wholly on the screen");
  check(static_cast<long>(image.size()) >= rr::imageBytes(width, height), "a put reads only its own bytes");
  check(screen->lastGraphicsPicture() == pattern->lastGraphicsPicture(), "a put stays within the raster");

  const long rowBytes = (2L * width + 7) / 8;
  for (int py = 0; py < rr::kScreenHeight; ++py)
    for (int px = 0; px < rr::kScreenWidth; ++px) {
      const int at = py * rr::kScreenWidth + px;
      const int changed = screen->raster()[at] ^ pattern->raster()[at];
      const bool inside = px >= x && px < x + width && py >= y && py < y + height;
      if (!inside) {
        check(changed == 0, "a put changes nothing outside its rectangle");
        continue;
      }
      const int i = px - x, j = py - y;
      const int colour = (image[4 + j * rowBytes + i / 4] >> (6 - 2 * (i % 4))) & 3;
      check(changed == colour, "each pixel is XORed with the image's pixel");
    }
  return 0;
}
