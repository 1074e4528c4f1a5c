/*
 * Packs the raster four pixels to a byte and has libpng encode it into a C++ stream. writePng()
 * supplies the stream from an OutputFile, and encodePng() drives libpng in its required order of
 * header, palette, rows and end. The encoder's own failures come back as a returned reason, while
 * write failures stay in the stream until commit().
 */
#include "media/png_writer.h"

#include <png.h>

#include <cstring>
#include <ostream>

#include "media/output_file.h"

namespace rr {
namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  // A failed write leaves the stream bad; the output's commit reports why.
  static_cast<std::ostream*>(png_get_io_ptr(png))->write(reinterpret_cast<const char*>(data),
                                                         static_cast<std::streamsize>(length));
}

// Given to libpng in place of null, which would select its default flush, and that one takes the
// I/O pointer for a FILE*.
void flushBytes(png_structp) {}

}  // namespace

std::string encodePng(std::ostream& out, const Raster& raster) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // An error in the libpng calls below jumps back here. The arrays declared after this point have
  // no destructors for the jump to skip.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "PNG encoding failed";
  }
  png_set_write_fn(png, &out, &writeBytes, &flushBytes);
  // A 2-bit palette image: the raster's colour numbers are the palette indices.
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[4];
  for (int i = 0; i < 4; ++i) colours[i] = {kPalette[i].r, kPalette[i].g, kPalette[i].b};
  png_set_PLTE(png, info, colours, 4);
  png_write_info(png, info);
  png_byte row[kScreenWidth / 4];
  for (int y = 0; y < kScreenHeight; ++y) {
    // The pixels are ORed into the row, so the previous row's bits must be cleared first.
    std::memset(row, 0, sizeof row);
    // The leftmost pixel takes the highest bits: x % 4 of 0, 1, 2, 3 shifts by 6, 4, 2, 0, so
    // colours 1, 2, 3, 0 become 0x6C.
    for (int x = 0; x < kScreenWidth; ++x)
      row[x / 4] |= static_cast<png_byte>(raster[y * kScreenWidth + x] << (6 - 2 * (x % 4)));
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

std::string writePng(const std::string& path, const Raster& raster) {
  OutputFile file(path);
  if (std::string error = file.error(); !error.empty()) return error;
  // Without a commit the half-made picture is thrown away.
  if (std::string reason = encodePng(file.stream(), raster); !reason.empty()) return path + ": " + reason;
  return file.commit();
}

}  // namespace rr
