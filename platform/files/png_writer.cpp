/*
 * Packs the raster four pixels to a byte and streams it row by row through libpng. The file handle
 * closes itself on every return, while the libpng structures are destroyed by hand on each path.
 */
#include "platform/files/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace rr {

std::string writePng(const std::string& path, const Raster& raster) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot write " + path + ": out of memory";
  }
  // libpng reports an error by jumping back here with a nonzero result, so this must stand before
  // the writing calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path + ": PNG encoding failed";
  }
  png_init_io(png, file.get());
  // A 2-bit palette image: the raster's colour numbers are the palette indices.
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[4];
  for (int i = 0; i < 4; ++i) colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
  png_set_PLTE(png, info, colours, 4);
  png_write_info(png, info);
  png_byte row[kScreenWidth / 4];
  for (int y = 0; y < kScreenHeight; ++y) {
    std::memset(row, 0, sizeof row);
    // The leftmost pixel takes the top two bits: colours 1, 2, 3, 0 pack to 0x6C. A value above 3
    // would spill into its neighbours.
    for (int x = 0; x < kScreenWidth; ++x)
      row[x / 4] |= static_cast<png_byte>(raster[y * kScreenWidth + x] << (6 - 2 * (x % 4)));
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The result of the automatic fclose is lost, so buffered bytes are flushed here, where a full
  // disk can still be reported.
  if (std::fflush(file.get()) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace rr
