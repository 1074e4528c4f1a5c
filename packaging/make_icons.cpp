// Writes the game's icon at the sizes given, as DIR/NxN/apps/NAME.png in the
// layout of the hicolor icon theme, for the build to install.
#include <png.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "packaging/icon.h"
#include "media/output_file.h"
#include "machine/screen.h"

namespace {

void writeBytes(png_structp png, png_bytep data, png_size_t length) {
  // A failed write leaves the stream bad; the output's commit reports why.
  static_cast<std::ostream*>(png_get_io_ptr(png))->write(reinterpret_cast<const char*>(data),
                                                         static_cast<std::streamsize>(length));
}

// Nothing is flushed here; the OutputFile drains its buffer at commit.
void flushBytes(png_structp) {}

// True colour with alpha: the tile's rounded corners let the desktop show through.
std::string encodeIcon(std::ostream& out, const rr::PixelBlock& icon) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // Allocated before setjmp, so that a jump back from libpng does not pass over the vector's
  // construction and its memory is freed by the ordinary return.
  std::vector<png_byte> row(4 * static_cast<std::size_t>(icon.width));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "PNG encoding failed";
  }
  // The stream travels as libpng's I/O pointer, and writeBytes casts it back to std::ostream, so
  // exactly that type must be passed.
  png_set_write_fn(png, &out, &writeBytes, &flushBytes);
  // Eight bits for each of four channels makes four bytes a pixel, which the row's size above has
  // to match.
  png_set_IHDR(png, info, icon.width, icon.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t pixel = icon.at(x, y);
      const bool clear = pixel == rr::kClearPixel;
      // kClearPixel is no display colour, so it is sorted out before the palette is indexed.
      const rr::Rgb colour = clear ? rr::Rgb{0, 0, 0} : rr::kPalette[pixel];
      // Pixel 5, for instance, starts at byte 20. Inside this loop the name hides the stream
      // parameter.
      png_byte* out = &row[4 * static_cast<std::size_t>(x)];
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
      out[3] = clear ? 0 : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

// An encoding failure returns before commit(), so the temporary file is dropped and an icon
// already at this path is kept.
std::string writeIcon(const std::string& path, const rr::PixelBlock& icon) {
  rr::OutputFile file(path);
  if (std::string error = file.error(); !error.empty()) return error;
  if (std::string reason = encodeIcon(file.stream(), icon); !reason.empty()) return path + ": " + reason;
  return file.commit();
}

}  // namespace

// Sizes are checked and written one at a time, so icons made before a bad argument stay on disk.
// The exit status is 2 for wrong arguments and 1 when a folder or file cannot be made.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: rr_make_icons DIR NAME SIZE...\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string name = argv[2];
  // Composed once, since every size is scaled from the same scene.
  const rr::PixelBlock scene = rr::composeIcon();
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "48px"; a number too big for int is caught by ec. The lower bound of 8 gives scaleIcon a
    // corner radius of at least one pixel.
    if (ec != std::errc{} || end != text.data() + text.size() || size < 8 || size > 1024) {
      std::cerr << "rr_make_icons: '" << text << "' is not an icon size from 8 to 1024\n";
      return 2;
    }
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = dir / square / "apps";
    std::error_code error;
    // A folder that already exists is not an error, so the tool can run again over its earlier
    // output.
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::cerr << "rr_make_icons: " << folder.string() << ": " << error.message() << '\n';
      return 1;
    }
    if (const std::string problem = writeIcon((folder / (name + ".png")).string(), rr::scaleIcon(scene, size));
        !problem.empty()) {
      std::cerr << "rr_make_icons: " << problem << '\n';
      return 1;
    }
  }
  return 0;
}
