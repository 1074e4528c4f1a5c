#include "hosts/window/wayland_canvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hosts/window/wayland_client.h"

namespace rr {
namespace {

// Opcodes and values as the core protocol numbers them.
constexpr std::uint32_t kRegistryBind = 0;
constexpr std::uint32_t kShmCreatePool = 0;
constexpr std::uint32_t kPoolCreateBuffer = 0, kPoolDestroy = 1;
constexpr std::uint32_t kBufferDestroy = 0;
constexpr std::uint32_t kSurfaceAttach = 1, kSurfaceDamage = 2, kSurfaceCommit = 6, kSurfaceDamageBuffer = 9;
constexpr std::uint32_t kDamageBufferSince = 4;
constexpr std::uint32_t kFormatXrgb8888 = 1;
constexpr std::uint32_t kMarshalDestroy = 1;
// Beyond this many changes since a buffer was drawn, all of it is copied.
constexpr std::size_t kStaleRects = 64;

struct BufferListener {
  void (*release)(void* data, wl_proxy* buffer);
};

}  // namespace

bool WaylandCanvas::open(wl_display* display, wl_surface* surface) {
  close();
  const WaylandProtocol* wl = waylandProtocol();
  if (!wl || !waylandClient() || !display || !surface) return false;
  display_ = display;
  surface_ = reinterpret_cast<wl_proxy*>(surface);
  // Its own queue: the buffers' events are taken here, never in SDL's dispatch.
  queue_ = wl->createQueue(display);
  if (!queue_) return false;
  void* wrapper = wl->createWrapper(display);
  if (!wrapper) return close(), false;
  auto* displayProxy = static_cast<wl_proxy*>(wrapper);
  wl->setQueue(displayProxy, queue_);
  wl_proxy* registry =
      wl->marshalFlags(displayProxy, kWaylandGetRegistry, wl->registryInterface, wl->version(displayProxy), 0, nullptr);
  wl->destroyWrapper(wrapper);
  if (!registry) return close(), false;
  static const WaylandRegistryListener listener{
      [](void* data, wl_proxy* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto& canvas = *static_cast<WaylandCanvas*>(data);
        if (canvas.shm_ || std::strcmp(interface, "wl_shm") != 0) return;
        const WaylandProtocol& wl = *waylandProtocol();
        canvas.shm_ = wl.marshalFlags(registry, kRegistryBind, wl.shmInterface, 1, 0, name, "wl_shm", 1u, nullptr);
      },
      [](void*, wl_proxy*, std::uint32_t) {}};
  wl->addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<WaylandRegistryListener*>(&listener)), this);
  const bool answered = wl->roundtripQueue(display, queue_) >= 0;
  wl->destroy(registry);
  if (!answered || !shm_) return close(), false;
  return true;
}

void WaylandCanvas::close() {
  const WaylandProtocol* wl = waylandProtocol();
  for (Buffer& buffer : buffers_) release(buffer);
  if (shm_) wl->destroy(shm_);
  shm_ = nullptr;
  if (queue_) wl->destroyQueue(queue_);
  queue_ = nullptr;
  front_ = back_ = nullptr;
  w_ = h_ = 0;
}

bool WaylandCanvas::allocate(Buffer& buffer, int w, int h) {
  const WaylandProtocol& wl = *waylandProtocol();
  const int stride = w * 4;
  buffer.bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
  const int fd = ::memfd_create("ramp-rider-window", MFD_CLOEXEC);
  if (fd < 0) return false;
  if (::ftruncate(fd, static_cast<off_t>(buffer.bytes)) != 0) return ::close(fd), false;
  void* pixels = ::mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return ::close(fd), false;
  buffer.pixels = pixels;
  wl_proxy* pool = wl.marshalFlags(shm_, kShmCreatePool, wl.shmPoolInterface, wl.version(shm_), 0, nullptr, fd,
                                   static_cast<std::int32_t>(buffer.bytes));
  ::close(fd);  // the compositor has its own copy of the descriptor
  if (pool) {
    buffer.buffer = wl.marshalFlags(pool, kPoolCreateBuffer, wl.bufferInterface, wl.version(pool), 0, nullptr, 0, w,
                                    h, stride, kFormatXrgb8888);
    wl.marshalFlags(pool, kPoolDestroy, nullptr, wl.version(pool), kMarshalDestroy);
  }
  buffer.surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, stride, SDL_PIXELFORMAT_RGB888);
  if (!buffer.buffer || !buffer.surface) return release(buffer), false;
  static const BufferListener listener{[](void* data, wl_proxy*) { static_cast<Buffer*>(data)->busy = false; }};
  wl.addListener(buffer.buffer, reinterpret_cast<void (**)(void)>(const_cast<BufferListener*>(&listener)), &buffer);
  buffer.busy = false;
  // A buffer added beside others copies all of what is shown.
  buffer.allStale = true;
  buffer.stale.reserve(kStaleRects);
  return true;
}

void WaylandCanvas::release(Buffer& buffer) {
  if (buffer.buffer) {
    const WaylandProtocol& wl = *waylandProtocol();
    wl.marshalFlags(buffer.buffer, kBufferDestroy, nullptr, wl.version(buffer.buffer), kMarshalDestroy);
  }
  if (buffer.surface) SDL_FreeSurface(buffer.surface);
  if (buffer.pixels) ::munmap(buffer.pixels, buffer.bytes);
  buffer = Buffer{};
}

WaylandCanvas::Buffer* WaylandCanvas::freeBuffer() {
  const WaylandProtocol& wl = *waylandProtocol();
  for (;;) {
    wl.dispatchQueuePending(display_, queue_);
    // The one on screen first, when the compositor let it go: nothing to copy.
    if (front_ && !front_->busy) return front_;
    for (Buffer& buffer : buffers_)
      if (buffer.surface && !buffer.busy) return &buffer;
    for (Buffer& buffer : buffers_)
      if (!buffer.surface) return allocate(buffer, w_, h_) ? &buffer : nullptr;
    // All three with the compositor: it lets one go once it has drawn the newest.
    if (wl.roundtripQueue(display_, queue_) < 0) return nullptr;
  }
}

void WaylandCanvas::catchUp(Buffer& buffer) {
  const auto stride = static_cast<std::size_t>(w_) * 4;
  auto* to = static_cast<char*>(buffer.pixels);
  const auto* from = static_cast<const char*>(front_->pixels);
  if (buffer.allStale) {
    std::memcpy(to, from, stride * static_cast<std::size_t>(h_));
    return;
  }
  for (const SDL_Rect& r : buffer.stale) {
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
  if (w != w_ || h != h_) {
    for (Buffer& buffer : buffers_) release(buffer);
    front_ = nullptr;
    w_ = w;
    h_ = h;
  }
  Buffer* buffer = freeBuffer();
  if (!buffer) return nullptr;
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
  const WaylandProtocol& wl = *waylandProtocol();
  const std::uint32_t version = wl.version(surface_);
  wl.marshalFlags(surface_, kSurfaceAttach, nullptr, version, 0, buffer->buffer, 0, 0);
  for (const SDL_Rect& r : changed) {
    wl.marshalFlags(surface_, version >= kDamageBufferSince ? kSurfaceDamageBuffer : kSurfaceDamage, nullptr, version,
                    0, r.x, r.y, r.w, r.h);
  }
  wl.marshalFlags(surface_, kSurfaceCommit, nullptr, version, 0);
  waylandClient()->flush(display_);
  buffer->busy = true;
  front_ = buffer;
  for (Buffer& other : buffers_) {
    if (&other == buffer || !other.surface || other.allStale) continue;
    if (other.stale.size() + changed.size() > kStaleRects) other.allStale = true;
    else other.stale.insert(other.stale.end(), changed.begin(), changed.end());
  }
}

}  // namespace rr
