/*
 * Opens an SDL window and draws the game's raster into it through one streaming texture. show()
 * stores a raster and widens the range of stale rows; present() works out the layout, has upload()
 * rescale those rows into the texture, and copies it between black borders. A change of layout
 * replaces the texture and makes all rows stale. The helpers at the top put into words why no
 * display is named and ask X11 for the window's real size.
 */
#include "platform/sdl/window_display.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rr {
namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// The size the window system really gave the window, where it can be asked
// (X11); SDL reports the size it asked for. Xlib is the one SDL loaded already.
std::optional<WindowSize> systemWindowSize([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know which struct layout the caller has, so it must be filled in
  // before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  using GetGeometry = decltype(&XGetGeometry);
  // Looked up once and kept, a failed lookup included. decltype takes the signature from the Xlib
  // header without linking against the library.
  static const GetGeometry getGeometry = [] {
    void* xlib = SDL_LoadObject("libX11.so.6");
    return xlib ? reinterpret_cast<GetGeometry>(SDL_LoadFunction(xlib, "XGetGeometry")) : nullptr;
  }();
  if (!getGeometry) return std::nullopt;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  // XGetGeometry answers 0 on failure.
  if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth))
    return std::nullopt;
  return WindowSize{static_cast<int>(w), static_cast<int>(h)};
#else
  return std::nullopt;
#endif
}

}  // namespace

std::string missingDisplayText(std::optional<std::string_view> x11, std::optional<std::string_view> wayland,
                               std::optional<std::string_view> videoDriver) {
  if ((x11 && !x11->empty()) || (wayland && !wayland->empty()) || (videoDriver && !videoDriver->empty())) return {};
  auto state = [](const std::optional<std::string_view>& value) { return value ? "empty" : "not set"; };
  const std::string x11State = state(x11), waylandState = state(wayland);
  // With neither variable set this reads "DISPLAY and WAYLAND_DISPLAY are not set"; with DISPLAY
  // set to nothing and the other missing, "DISPLAY is empty and WAYLAND_DISPLAY is not set".
  const std::string why = x11State == waylandState
                              ? "DISPLAY and WAYLAND_DISPLAY are " + x11State
                              : "DISPLAY is " + x11State + " and WAYLAND_DISPLAY is " + waylandState;
  return "no display to show it on (" + why + "; try --terminal)";
}

std::string missingDisplayHere() {
  return missingDisplayText(environment("DISPLAY"), environment("WAYLAND_DISPLAY"), environment("SDL_VIDEODRIVER"));
}

std::string WindowDisplay::open(const HostOptions& options) {
  options_ = options;
  // The software renderer with framebuffer acceleration off: on a display
  // without a GPU (Xvfb, llvmpipe) SDL's OpenGL path costs several times as much.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // Both hints have to be in place before the window and the renderer are created.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // These numbers remain in use when SDL cannot tell the usable area.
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
    // The SDL error is copied before close(), whose own SDL calls could replace it.
    std::string error = std::string("cannot draw in the window: ") + SDL_GetError();
    close();
    return error;
  }
  // Drawn in the window's own format the copy to it is a plain copy.
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
  // RGB888 in SDL is also 32 bits a pixel with the colours in the same places as ARGB8888 and the
  // top byte unused, so the scaler's output fits either.
  if (windowFormat == SDL_PIXELFORMAT_RGB888) textureFormat_ = windowFormat;
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  return {};
}

void WindowDisplay::close() {
  // The texture goes first because destroying a renderer frees its textures too. The null pointers
  // make a second close() harmless and let isOpen() answer false.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

// Several calls may come before one present(), so the range only grows here. It is one span: if
// rows 10 and 50 changed, rows 10 to 50 are drawn again.
void WindowDisplay::show(const Raster& pixels) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(&pixels_[at], &pixels[at], kScreenWidth) != 0) {
      staleTop_ = std::min(staleTop_, y);
      staleBottom_ = std::max(staleBottom_, y);
    }
  }
  pixels_ = pixels;
}

// On a failed lock the stale range stays as it was, so the next present() tries the same rows
// again.
bool WindowDisplay::upload() {
  if (staleTop_ > staleBottom_) return true;
  int first = 0, last = -1;
  scaler_.outputRows(staleTop_, staleBottom_, first, last);
  if (first <= last) {
    // Only the output rows that the stale raster rows reach are locked. A locked area is
    // write-only and its old content is not kept, so draw() has to fill all of it.
    const SDL_Rect rows{0, first, scaler_.width(), last - first + 1};
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &data, &pitch) != 0) return false;
    // data points at the first locked row, not at the top of the texture; SDL gives the pitch in
    // bytes, the scaler takes it in 4-byte pixels.
    scaler_.draw(pixels_, first, last, static_cast<std::uint32_t*>(data), pitch / 4);
    SDL_UnlockTexture(texture_);
  }
  staleTop_ = kScreenHeight;
  staleBottom_ = -1;
  return true;
}

void WindowDisplay::present() {
  if (!renderer_) return;
  WindowSize output;
  SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
  // Asked again only when something may have changed it: it is a round trip to the display.
  if (checkWindowSize_ || !(output == lastOutput_)) {
    windowSize_ = systemWindowSize(window_);
    lastOutput_ = output;
    checkWindowSize_ = false;
  }
  const WindowSize visible = visibleOutput(output, windowSize_);
  const PictureLayout layout = layoutPicture(visible.w, visible.h, options_.squarePixels, options_.integerScale);
  // The texture has exactly the picture's size, so a new layout needs a new one. That one starts
  // with undefined content, hence the full stale range below.
  if (!texture_ || !(layout == layout_)) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, layout.picture.w,
                                 layout.picture.h);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    layout_ = layout;
    scaler_.setLayout(layout);
    staleTop_ = 0;
    staleBottom_ = kScreenHeight - 1;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL does not keep the back buffer after a present, so the borders are painted black again each
  // time. If the texture is missing or the upload fails, black is all that shows.
  SDL_RenderClear(renderer_);
  if (texture_ && upload()) {
    const SDL_Rect target{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::toggleFullscreen() {
  if (!window_) return;
  // The mask contains the plain fullscreen bit as well, so either kind of fullscreen counts as
  // full.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  // Without a window manager the window keeps its size whatever SDL says.
  checkWindowSize_ = true;
}

std::vector<std::uint32_t> WindowDisplay::readBack(int& width, int& height) {
  width = height = 0;
  if (!renderer_) return {};
  WindowSize output;
  SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
  // Uses the window size that the last present() asked for, so the area matches what was drawn
  // then.
  const WindowSize visible = visibleOutput(output, windowSize_);
  width = visible.w;
  height = visible.h;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  const SDL_Rect shown{0, 0, width, height};
  if (SDL_RenderReadPixels(renderer_, &shown, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
    width = height = 0;
    return {};
  }
  // Drops the alpha byte: 0xFF55FFFF becomes 0x55FFFF.
  for (auto& p : pixels) p &= 0xFFFFFFu;
  return pixels;
}

}  // namespace rr
