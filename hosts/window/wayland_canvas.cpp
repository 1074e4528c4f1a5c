/*
 * Draws the window's picture into shared memory that the compositor reads directly, reusing a few
 * buffers. After open(), each picture is a begin(), which hands out a surface holding the last
 * committed picture, then a commit() with the rectangles changed since. A buffer is busy from its
 * commit until the compositor's release event, and meanwhile must not be drawn on. Each buffer
 * also gathers the changes it missed, so that begin() copies just those from the front buffer.
 */
#include "hosts/window/wayland_canvas.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rr {
namespace {

// Beyond this many changes since a buffer was drawn, all of it is copied.
constexpr std::size_t kStaleRects = 64;

}  // namespace

bool WaylandCanvas::open(wl_display* display, wl_surface* surface) {
  close();
  if (!display || !surface) return false;
  display_ = display;
  surface_ = surface;
  // Its own queue: the buffers' events are taken here, never in SDL's dispatch.
  queue_ = wl_display_create_queue(display);
  if (!queue_) return false;
  // The wrapper puts the registry on the private queue from its creation. Setting the queue on the
  // registry afterwards would leave a moment in which its events could land on the default queue.
  // Objects made from the registry inherit the queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (!wrapper) return close(), false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  if (!registry) return close(), false;
  static const wl_registry_listener listener{
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto& canvas = *static_cast<WaylandCanvas*>(data);
        // Takes the first wl_shm announced and ignores the other globals.
        if (canvas.shm_ || std::strcmp(interface, "wl_shm") != 0) return;
        canvas.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &listener, this);
  // One round trip is enough: the compositor announces its globals before it answers the sync, so
  // shm_ is set by then if it exists.
  const bool answered = wl_display_roundtrip_queue(display, queue_) >= 0;
  wl_registry_destroy(registry);
  if (!answered || !shm_) return close(), false;
  return true;
}

void WaylandCanvas::close() {
  // Buffers and shm_ are attached to the queue, so they go before it.
  for (Buffer& buffer : buffers_) release(buffer);
  if (shm_) wl_shm_destroy(shm_);
  shm_ = nullptr;
  if (queue_) wl_event_queue_destroy(queue_);
  queue_ = nullptr;
  front_ = back_ = nullptr;
  w_ = h_ = 0;
}

bool WaylandCanvas::allocate(Buffer& buffer, int w, int h) {
  // Four bytes a pixel without padding: 640 by 400 gives a stride of 2560 and 1024000 bytes.
  const int stride = w * 4;
  buffer.bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  const int fd = ::memfd_create("ramp-rider-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (::ftruncate(fd, static_cast<off_t>(buffer.bytes)) != 0) return ::close(fd), false;
  void* pixels = ::mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return ::close(fd), false;
  buffer.pixels = pixels;
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(buffer.bytes));
  ::close(fd);  // the compositor has its own copy of the descriptor
  if (pool) {
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
  }
  buffer.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, stride, SDL_PIXELFORMAT_RGB888);
  // Either half may be missing here; release() frees whatever was made and leaves the slot empty
  // for another try.
  if (!buffer.buffer || !buffer.surface) return release(buffer), false;
  static const wl_buffer_listener listener{[](void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }};
  wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
  buffer.busy = false;
  // A buffer added beside others copies all of what is shown.
  buffer.allStale = true;
  buffer.stale.reserve(kStaleRects);
  return true;
}

void WaylandCanvas::release(Buffer& buffer) {
  if (buffer.buffer) wl_buffer_destroy(buffer.buffer);
  if (buffer.surface) SDL_FreeSurface(buffer.surface);
  if (buffer.pixels) ::munmap(buffer.pixels, buffer.bytes);
  buffer = Buffer{};
}

WaylandCanvas::Buffer* WaylandCanvas::freeBuffer() {
  for (;;) {
    // Runs the release events already read, which clear the busy flags tested below. New memory is
    // allocated only when no existing buffer is idle.
    wl_display_dispatch_queue_pending(display_, queue_);
    // The one on screen first, when the compositor let it go: nothing to copy.
    if (front_ && !front_->busy) return front_;
    for (Buffer& buffer : buffers_)
      if (buffer.surface && !buffer.busy) return &buffer;
    for (Buffer& buffer : buffers_)
      if (!buffer.surface) return allocate(buffer, w_, h_) ? &buffer : nullptr;
    // All three with the compositor: it lets one go once it has drawn the newest.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
  }
}

// Needs a front buffer of the same size. Reading it is fine even while the compositor holds it,
// since neither side writes.
void WaylandCanvas::catchUp(Buffer& buffer) {
  const auto stride = static_cast<std::size_t>(w_) * 4;
  auto* to = static_cast<char*>(buffer.pixels);
  const auto* from = static_cast<const char*>(front_->pixels);
  if (buffer.allStale) {
    std::memcpy(to, from, stride * static_cast<std::size_t>(h_));
    return;
  }
  for (const SDL_Rect& r : buffer.stale) {
    // Clips to the picture, as rectangles may reach past its edges: x -5 with width 20 copies
    // columns 0 to 14.
    const int left = std::max(0, r.x), right = std::min(w_, r.x + r.w);
    if (left >= right) continue;
    for (int y = std::max(0, r.y); y < std::min(h_, r.y + r.h); ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(left) * 4;
      std::memcpy(to + at, from + at, static_cast<std::size_t>(right - left) * 4);
    }
  }
}

SDL_Surface* WaylandCanvas::begin(int w, int h, bool& fresh) {
  fresh = false;
  back_ = nullptr;
  if (!shm_ || w <= 0 || h <= 0) return nullptr;
  // A new size makes every buffer useless, so all are dropped and the next one starts without a
  // front to copy from.
  if (w != w_ || h != h_) {
    for (Buffer& buffer : buffers_) release(buffer);
    front_ = nullptr;
    w_ = w;
    h_ = h;
  }
  Buffer* buffer = freeBuffer();
  if (!buffer) return nullptr;
  // Without a front buffer the surface holds no earlier picture, and the caller learns that it
  // must draw everything.
  if (!front_) fresh = true;
  if (front_ && buffer != front_) catchUp(*buffer);
  buffer->stale.clear();
  buffer->allStale = false;
  back_ = buffer;
  return buffer->surface;
}

void WaylandCanvas::commit(const std::vector<SDL_Rect>& changed) {
  Buffer* buffer = back_;
  back_ = nullptr;
  if (!buffer || changed.empty()) return;
  // Compositors older than damage in the buffer's own pixels take it in the surface's.
  const bool inBuffer =
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  // Attach and damage are only pending state until the surface commit applies them together; the
  // flush then sends the requests without waiting for the event loop.
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  for (const SDL_Rect& r : changed) {
    if (inBuffer) wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
    else wl_surface_damage(surface_, r.x, r.y, r.w, r.h);
  }
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  buffer->busy = true;
  front_ = buffer;
  for (Buffer& other : buffers_) {
    if (&other == buffer || !other.surface || other.allStale) continue;
    // With 60 rectangles waiting, 5 more would pass 64, so the buffer is marked for a full copy.
    // The list thus stays within its reserved room.
    if (other.stale.size() + changed.size() > kStaleRects) other.allStale = true;
    else other.stale.insert(other.stale.end(), changed.begin(), changed.end());
  }
}

}  // namespace rr
