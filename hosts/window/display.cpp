#include "hosts/window/display.h"

#include <SDL_syswm.h>

#include "hosts/window/video_driver.h"
#include "hosts/window/x11_window.h"
#include "machine/font8x8.h"
#include "machine/monitor_colours.h"
#include "present/notice_place.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rr {
namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

std::string missingDisplayText(std::optional<std::string_view> x11, std::optional<std::string_view> wayland,
                               std::optional<std::string_view> videoDriver) {
  if ((x11 && !x11->empty()) || (wayland && !wayland->empty()) || (videoDriver && !videoDriver->empty())) return {};
  auto state = [](const std::optional<std::string_view>& value) { return value ? "empty" : "not set"; };
  // Equal states share one phrase, others are told apart: an empty DISPLAY with no WAYLAND_DISPLAY
  // gives "DISPLAY is empty and WAYLAND_DISPLAY is not set".
  const std::string x11State = state(x11), waylandState = state(wayland);
  const std::string why = x11State == waylandState
                              ? "DISPLAY and WAYLAND_DISPLAY are " + x11State
                              : "DISPLAY is " + x11State + " and WAYLAND_DISPLAY is " + waylandState;
  return "no display to show it on (" + why + "; try --terminal)";
}

std::string missingDisplayHere() {
#if defined(_WIN32)
  return {};  // Windows always has its desktop
#endif
  return missingDisplayText(environment("DISPLAY"), environment("WAYLAND_DISPLAY"), environment("SDL_VIDEODRIVER"));
}

std::string WindowDisplay::open(const RunOptions& options) {
  options_ = options;
  scaler_.setPalette(paletteOf(options.show.colours));
  scaler_.setScanlines(options.show.scanlines);
  // Drawn straight into the window's own pixels, and only the changed rows
  // sent to the display: no renderer, no texture, no second picture-sized
  // buffer. With acceleration off SDL keeps the window's pixels in shared
  // memory with the X server (on a display without a GPU, as Xvfb, SDL's
  // OpenGL path costs several times as much). SDL's Wayland driver has no
  // window pixels of its own (it would draw them through OpenGL): there the
  // window keeps its own in memory shared with the compositor.
  if (videoDriverIs("x11")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // These bounds stand in if SDL cannot tell the display's; the call's result is not checked.
  SDL_Rect bounds{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &bounds);
  const int scale = fittingScale(options.show.scale, options.show.squarePixels, bounds.w, bounds.h);
  if (scale != options.show.scale)
    notice_ = "--scale " + std::to_string(options.show.scale) + " is larger than the display (" + std::to_string(bounds.w) +
              " x " + std::to_string(bounds.h) + "): the window takes --scale " + std::to_string(scale) +
              ", the largest that fits";
  const WindowSize size = initialWindowSize(scale, options.show.squarePixels, bounds.w, bounds.h);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.show.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("RAMP-RIDER", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
  if (!window_) return std::string("cannot create the window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 2, kScreenHeight / 2);
  // The canvas is tried first, because asking SDL for a window surface on Wayland would set up its
  // OpenGL path. The surface is asked for only when the canvas did not open.
  if (videoDriverIs("wayland")) openCanvas();
  if (!canvas_.isOpen() && !SDL_GetWindowSurface(window_)) {
    std::string error = std::string("cannot draw in the window: ") + SDL_GetError();
    close();
    return error;
  }
  if (options.show.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  if (options.show.fullscreen && x11WindowManagerRuns(window_) == false) {
    // SDL's full screen waits for a window manager that is not there.
    SDL_SetWindowFullscreen(window_, 0);
    // There is no earlier place to go back to, so the rectangle handed over is the window centred
    // in the usable bounds: with bounds 1920 wide at x 0 and a window 960 wide, x is 480.
    coverScreen({bounds.x + (bounds.w - size.w) / 2, bounds.y + (bounds.h - size.h) / 2, size.w, size.h});
  }
  return {};
}

void WindowDisplay::openCanvas() {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to learn its layout, so it has to be filled in before
  // the query.
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
      canvas_.open(info.info.wl.display, info.info.wl.surface))
    return;
#endif
  // Reached when the canvas did not open. This is no error: open() goes on with SDL's surface, and
  // the text joins any notice about the scale after a semicolon.
  notice_ += std::string(notice_.empty() ? "" : "; ") +
             "the Wayland compositor's shared memory is out of reach: the window draws through OpenGL, at a higher cost";
}

// Picks the pixels for one present. With SDL's surface, `fresh` means a different pointer from the
// last present's, as after a resize or on the first present, when surface_ is still null. With the
// canvas, the buffer answers for itself, and the damage list starts empty for this present.
SDL_Surface* WindowDisplay::target(bool& fresh) {
  fresh = false;
  if (!canvas_.isOpen()) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    fresh = surface != surface_;
    return surface;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  damage_.clear();
  return canvas_.begin(w, h, fresh);
}

// On the canvas path the rectangles only pile up here; they reach the compositor with the commit
// that ends present().
void WindowDisplay::send(const SDL_Rect* rects, int count) {
  if (canvas_.isOpen()) damage_.insert(damage_.end(), rects, rects + count);
  else SDL_UpdateWindowSurfaceRects(window_, rects, count);
}

// The canvas goes first, since it draws on a surface that belongs to the window. surface_ is only
// forgotten, as SDL or the canvas owns it. With window_ null, the destructor's later call does not
// destroy the window twice.
void WindowDisplay::close() {
  canvas_.close();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
}

void WindowDisplay::show(const Raster& pixels) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* was = &pixels_[static_cast<std::size_t>(y) * kScreenWidth];
    const std::uint8_t* now = &pixels[static_cast<std::size_t>(y) * kScreenWidth];
    if (std::memcmp(was, now, kScreenWidth) == 0) continue;
    // The rows are known to differ somewhere, so both scans stop inside the row without a bounds
    // check.
    int left = 0, right = kScreenWidth - 1;
    while (was[left] == now[left]) ++left;
    while (was[right] == now[right]) --right;
    // Several rasters may arrive between two presents, so the span only grows: changes at columns
    // 10 to 40 and then 30 to 50 leave 10 to 50 stale.
    Span& stale = stale_[static_cast<std::size_t>(y)];
    stale.left = std::min(stale.left, left);
    stale.right = std::max(stale.right, right);
  }
  pixels_ = pixels;
}

void WindowDisplay::markAllStale() {
  for (Span& span : stale_) span = {0, kScreenWidth - 1};
}

// The ranges are inclusive and count from the picture's corner, not the window's. An empty range
// is a success. False means the surface could not be locked; present() then returns before it
// clears the stale spans, so they stay due.
bool WindowDisplay::draw(int first, int last, int firstX, int lastX) {
  if (first > last || firstX > lastX) return true;
  const PixelRect& at = layout_.picture;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  auto* base = static_cast<std::uint8_t*>(surface_->pixels);
  const int bytes = surface_->format->BytesPerPixel;
  // The pitch is in bytes and may exceed the row's pixels, so rows are stepped by it. With the
  // picture at x 40, firstX 10 and 4 bytes a pixel, the corner lies 200 bytes into its row.
  auto* corner = base + static_cast<std::ptrdiff_t>(at.y + first) * surface_->pitch + (at.x + firstX) * bytes;
  // The scaler takes its stride in 32-bit pixels, hence the pitch divided by 4.
  if (directFormat_) {
    scaler_.draw(pixels_, first, last, firstX, lastX, reinterpret_cast<std::uint32_t*>(corner), surface_->pitch / 4);
  } else {
    // Another pixel format: drawn a row at a time and converted.
    const int w = lastX - firstX + 1;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    for (int y = first; y <= last; ++y, corner += surface_->pitch) {
      scaler_.draw(pixels_, y, y, firstX, lastX, row.data(), w);
      SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, row.data(), w * 4, surface_->format->format, corner,
                        surface_->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return true;
}

void WindowDisplay::fillBorders() {
  const PixelRect& p = layout_.picture;
  const int w = surface_->w, h = surface_->h;
  // The top and bottom bars take the full width, the side bars only the picture's height. A 1440 x
  // 1080 picture centred in 1920 x 1080 gives two empty bars and two 240 wide.
  const SDL_Rect borders[] = {{0, 0, w, p.y},
                              {0, p.y + p.h, w, h - p.y - p.h},
                              {0, p.y, p.x, p.h},
                              {p.x + p.w, p.y, w - p.x - p.w, p.h}};
  SDL_FillRects(surface_, borders, 4, SDL_MapRGB(surface_->format, 0, 0, 0));
}

void WindowDisplay::setOverlay(const std::string& text) {
  if (text == overlay_) return;
  overlay_ = text;
  everything_ = true;  // what was under the old one comes back
}

void WindowDisplay::setBriefLine(const std::string& text) {
  if (text == briefLine_) return;
  briefLine_ = text;
  briefTop_ = -1;  // placed over the picture as it is when next drawn
  everything_ = true;
}

void WindowDisplay::drawOverlays() {
  drawTextBox(overlay_, false);
  drawTextBox(briefLine_, true);
}

void WindowDisplay::drawTextBox(const std::string& text, bool atFoot) {
  if (text.empty()) return;
  const PixelRect& p = layout_.picture;
  const int scale = std::max(1, p.h / kScreenHeight);
  const int margin = 4 * scale;
  const int w = std::min(static_cast<int>(text.size()) * 8 * scale + 2 * margin, surface_->w);
  const int h = 8 * scale + 2 * margin;
  SDL_Rect box{p.x + (p.w - w) / 2, p.y + (p.h - h) / 2, w, h};
  if (atFoot) {
    // Near the foot, but above any of the game's text there ("Press any key"):
    // placed in raster rows once, where the picture shown then has none.
    if (briefTop_ < 0) {
      const int left = (box.x - p.x) * kScreenWidth / p.w, right = (box.x + w - 1 - p.x) * kScreenWidth / p.w;
      const int rows = (h * kScreenHeight + p.h - 1) / p.h;
      briefTop_ = noticeTop(findTextRuns(pixels_), left, right, rows, (p.h - h - 2 * margin) * kScreenHeight / p.h);
    }
    box.y = p.y + briefTop_ * p.h / kScreenHeight;
  }
  // The monitor's black and its brightest colour, as the game's own text.
  const Palette& palette = paletteOf(options_.show.colours);
  SDL_FillRect(surface_, &box, SDL_MapRGB(surface_->format, palette[0].r, palette[0].g, palette[0].b));
  const Uint32 lit = SDL_MapRGB(surface_->format, palette[3].r, palette[3].g, palette[3].b);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = glyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        if (!(g[static_cast<std::size_t>(row)] & (0x80 >> bit))) continue;
        const SDL_Rect dot{box.x + margin + (static_cast<int>(i) * 8 + bit) * scale, box.y + margin + row * scale, scale,
                           scale};
        SDL_FillRect(surface_, &dot, lit);
      }
  }
  send(&box, 1);
}

// Runs in a fixed order: get the pixels, settle the layout, draw the picture or its changed bands,
// clear the spans, then put the text boxes on top and commit. An early return leaves the pending
// work marked for the next call.
void WindowDisplay::present() {
  if (!window_) return;
  bool fresh = false;
  SDL_Surface* surface = target(fresh);
  if (!surface) return;
  const WindowSize output{surface->w, surface->h};
  // Asked again only when something may have changed it: it is a round trip to the display.
  if (checkWindowSize_ || !(output == lastOutput_)) {
    windowSize_ = x11WindowSize(window_);
    lastOutput_ = output;
    checkWindowSize_ = false;
  }
  const WindowSize visible = visibleOutput(output, windowSize_);
  const PictureLayout layout = layoutPicture(visible.w, visible.h, options_.show.squarePixels, options_.show.integerScale);
  surface_ = surface;
  // A fresh buffer holds nothing of the picture, and a new layout moves all of it, so neither can
  // be patched band by band. drawnSize_ is also what readBack() later reports.
  if (fresh || !(layout == layout_) || !(visible == drawnSize_)) {
    layout_ = layout;
    drawnSize_ = visible;
    scaler_.setLayout(layout);
    // Both formats keep red, green and blue in the low 24 bits, so the scaler's words can be
    // written without conversion.
    directFormat_ = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                    surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    everything_ = true;
  }
  if (everything_) markAllStale();
  if (everything_) {
    // The borders black, the whole picture drawn, all of it sent.
    fillBorders();
    if (!draw(0, scaler_.height() - 1, 0, scaler_.width() - 1)) return;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (canvas_.isOpen()) send(&whole, 1);
    else SDL_UpdateWindowSurface(window_);
    everything_ = false;
  } else {
    // Each run of changed raster rows, as wide as its changes, drawn and sent
    // on its own: the cost follows the change, not the window.
    rects_.clear();
    for (int top = 0; top < kScreenHeight;) {
      if (stale_[static_cast<std::size_t>(top)].empty()) {
        ++top;
        continue;
      }
      // Neighbouring stale rows merge into one rectangle as wide as their union: row 10 with
      // columns 5 to 20 and row 11 with 15 to 30 become rows 10 to 11, columns 5 to 30. An
      // unchanged row ends the band.
      Span band = stale_[static_cast<std::size_t>(top)];
      int bottom = top;
      while (bottom + 1 < kScreenHeight && !stale_[static_cast<std::size_t>(bottom + 1)].empty()) {
        ++bottom;
        band.left = std::min(band.left, stale_[static_cast<std::size_t>(bottom)].left);
        band.right = std::max(band.right, stale_[static_cast<std::size_t>(bottom)].right);
      }
      // Both ranges start out empty, and a band that maps to no output pixels is skipped.
      int first = 0, last = -1, firstX = 0, lastX = -1;
      scaler_.outputRows(top, bottom, first, last);
      scaler_.outputColumns(band.left, band.right, firstX, lastX);
      if (first <= last && firstX <= lastX) {
        if (!draw(first, last, firstX, lastX)) return;
        rects_.push_back({layout_.picture.x + firstX, layout_.picture.y + first, lastX - firstX + 1, last - first + 1});
      }
      top = bottom + 1;
    }
    if (!rects_.empty()) send(rects_.data(), static_cast<int>(rects_.size()));
  }
  for (Span& span : stale_) span = {};
  // Redrawn every time, since a band may just have painted over part of a box. The boxes are
  // opaque, so drawing them again over themselves changes nothing.
  drawOverlays();
  if (canvas_.isOpen()) canvas_.commit(damage_);
}

void WindowDisplay::toggleFullscreen() {
  if (!window_) return;
  // `full` is the state before the switch; the cursor line below relies on that, showing the
  // pointer when full screen is being left.
  const bool full = ownFullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (ownFullscreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    ownFullscreen_ = false;
  } else if (!full && x11WindowManagerRuns(window_) == false) {
    SDL_Rect windowed{};
    SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
    coverScreen(windowed);
  } else {
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  // The window system may keep the window's size whatever SDL says.
  checkWindowSize_ = true;
  everything_ = true;
}

void WindowDisplay::coverScreen(const SDL_Rect& windowed) {
  // No window manager would act on SDL's request for full screen: the window
  // covers the screen itself, as a window manager would have placed it.
  SDL_Rect screen{0, 0, 0, 0};
  // SDL answers a negative index when it cannot tell the window's display; the first display is
  // used then. If the bounds fail too, nothing has been changed yet and the window stays as it
  // was.
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
  windowed_ = windowed;
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  SDL_RaiseWindow(window_);
  ownFullscreen_ = true;
}

// Reads the surface of the last present, text boxes included. The sizes are set only on success,
// so a failure gives 0 x 0 and no pixels.
std::vector<std::uint32_t> WindowDisplay::readBack(int& width, int& height) {
  width = height = 0;
  if (!window_ || !surface_) return {};
  const WindowSize visible = drawnSize_;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(visible.w) * visible.h);
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return {};
  const int converted = SDL_ConvertPixels(visible.w, visible.h, surface_->format->format, surface_->pixels,
                                          surface_->pitch, SDL_PIXELFORMAT_ARGB8888, pixels.data(), visible.w * 4);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (converted != 0) return {};
  width = visible.w;
  height = visible.h;
  // Clears the alpha byte: 0xFF00AA55 becomes 0x00AA55.
  for (auto& p : pixels) p &= 0xFFFFFFu;
  return pixels;
}

void WindowDisplay::setTitleHint(const std::string& hint) {
  if (window_) SDL_SetWindowTitle(window_, hint.empty() ? "RAMP-RIDER" : ("RAMP-RIDER: " + hint).c_str());
}

}  // namespace rr
