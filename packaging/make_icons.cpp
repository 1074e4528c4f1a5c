// Writes the game's icon at the sizes given, as DIR/NxN/apps/NAME.png in the
// layout of the hicolor icon theme, for the build to install.
#include <png.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "packaging/icon.h"
#include "platform/screen.h"

namespace {

// Answers an error text, empty on success. The picture goes to `path` whole
// or not at all: it is written beside it and renamed into place.
std::string writeIconPng(const std::filesystem::path& path, const rr::PixelBlock& icon) {
  const std::filesystem::path temporary = path.string() + ".part";
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(temporary.c_str(), "wb"), &std::fclose);
  if (!file) return "cannot write " + temporary.string() + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot write " + temporary.string() + ": out of memory";
  }
  std::vector<png_byte> row(4 * static_cast<std::size_t>(icon.width));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    file.reset();
    std::remove(temporary.c_str());
    return "cannot write " + temporary.string() + ": PNG encoding failed";
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, icon.width, icon.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t pixel = icon.at(x, y);
      const rr::Rgb colour = pixel == rr::kClearPixel ? rr::Rgb{0, 0, 0} : rr::kPalette[pixel];
      png_byte* out = &row[4 * static_cast<std::size_t>(x)];
      out[0] = colour.r;
      out[1] = colour.g;
      out[2] = colour.b;
      out[3] = pixel == rr::kClearPixel ? 0 : 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool written = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  const int writeError = errno;
  if (std::fclose(file.release()) != 0 || !written) {
    const int error = written ? errno : writeError;
    std::remove(temporary.c_str());
    return "cannot write " + temporary.string() + ": " + std::strerror(error);
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    std::remove(temporary.c_str());
    return "cannot write " + path.string() + ": " + renameError.message();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: rr_make_icons DIR NAME SIZE...\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string name = argv[2];
  const rr::PixelBlock scene = rr::composeIcon();
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc{} || end != text.data() + text.size() || size < 8 || size > 1024) {
      std::cerr << "rr_make_icons: '" << text << "' is not an icon size from 8 to 1024\n";
      return 2;
    }
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = dir / square / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::cerr << "rr_make_icons: cannot make " << folder.string() << ": " << error.message() << '\n';
      return 1;
    }
    const std::string problem = writeIconPng(folder / (name + ".png"), rr::scaleIcon(scene, size));
    if (!problem.empty()) {
      std::cerr << "rr_make_icons: " << problem << '\n';
      return 1;
    }
  }
  return 0;
}
