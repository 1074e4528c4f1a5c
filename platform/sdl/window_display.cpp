#include "platform/sdl/window_display.h"

#include "platform/headless/png_writer.h"

namespace rr {
namespace {

constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

Uint32 argb(const Rgb& c) { return 0xFF000000u | Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b; }

}  // namespace

std::string WindowDisplay::open(const HostOptions& options) {
  options_ = options;
  // The software renderer with framebuffer acceleration off: on a display
  // without a GPU (Xvfb, llvmpipe) SDL's OpenGL path costs several times as much.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  SDL_Rect bounds{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &bounds);
  const WindowSize size = initialWindowSize(options.scale, options.squarePixels, bounds.w, bounds.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("RAMP-RIDER", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
  if (!window_) return std::string("cannot create the window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string error = std::string("cannot draw in the window: ") + SDL_GetError();
    close();
    return error;
  }
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  return {};
}

void WindowDisplay::close() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowDisplay::show(const Raster& pixels) {
  pixels_ = pixels;
  stale_ = true;
}

bool WindowDisplay::upload() {
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &data, &pitch) != 0) return false;
  static const Uint32 colours[4] = {argb(kPalette[0]), argb(kPalette[1]), argb(kPalette[2]), argb(kPalette[3])};
  const int fx = layout_.factorX;
  const int fy = layout_.factorY;
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(bytes + static_cast<std::ptrdiff_t>(y) * fy * pitch);
    const std::uint8_t* source = &pixels_[static_cast<std::size_t>(y) * kScreenWidth];
    Uint32* out = row;
    for (int x = 0; x < kScreenWidth; ++x) {
      const Uint32 colour = colours[source[x] & 3];
      for (int i = 0; i < fx; ++i) *out++ = colour;
    }
    for (int i = 1; i < fy; ++i)
      SDL_memcpy(bytes + (static_cast<std::ptrdiff_t>(y) * fy + i) * pitch, row, sizeof(Uint32) * kScreenWidth * fx);
  }
  SDL_UnlockTexture(texture_);
  stale_ = false;
  return true;
}

void WindowDisplay::present() {
  if (!renderer_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PictureLayout layout = layoutPicture(w, h, options_.squarePixels, options_.integerScale);
  if (!texture_ || layout.factorX != layout_.factorX || layout.factorY != layout_.factorY) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth * layout.factorX, kScreenHeight * layout.factorY);
    stale_ = true;
  }
  layout_ = layout;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ && (!stale_ || upload())) {
    SDL_SetTextureScaleMode(texture_, layout.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect target{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::toggleFullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

std::vector<std::uint32_t> WindowDisplay::readBack(int& width, int& height) {
  width = height = 0;
  if (!renderer_) return {};
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
    width = height = 0;
    return {};
  }
  for (auto& p : pixels) p &= 0xFFFFFFu;
  return pixels;
}

}  // namespace rr
