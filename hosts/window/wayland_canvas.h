#pragma once
// The window's pixels on Wayland: buffers in memory shared with the
// compositor, drawn by the window and handed over with the rows that
// changed. SDL's Wayland driver has no pixels of its own for a window: it
// would draw through OpenGL, on a machine without a GPU in software, at
// several times the cost of the picture itself.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace rr {

class WaylandCanvas {
 public:
  WaylandCanvas() = default;
  WaylandCanvas(const WaylandCanvas&) = delete;
  WaylandCanvas& operator=(const WaylandCanvas&) = delete;
  ~WaylandCanvas() { close(); }

  // Finds the compositor's shared memory for `surface`; false where there is none.
  bool open(wl_display* display, wl_surface* surface);
  void close();
  bool isOpen() const { return shm_ != nullptr; }

  // The buffer to draw the next picture in, `w` x `h`, 0xXXRRGGBB a pixel,
  // already holding what the window shows (nullptr when none can be had).
  // `fresh`: the buffers are new (the first, or a new size), nothing shown in them yet.
  SDL_Surface* begin(int w, int h, bool& fresh);
  // Shows the buffer begun, where `changed` says it differs from the last one.
  void commit(const std::vector<SDL_Rect>& changed);

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    void* pixels = nullptr;
    std::size_t bytes = 0;
    SDL_Surface* surface = nullptr;
    bool busy = false;  // the compositor still reads it
    // What was shown since this buffer was last drawn, copied from the front one.
    std::vector<SDL_Rect> stale;
    bool allStale = true;
  };
  // Brings `buffer` up to what the front one shows.
  void catchUp(Buffer& buffer);
  bool allocate(Buffer& buffer, int w, int h);
  void release(Buffer& buffer);
  Buffer* freeBuffer();

  wl_display* display_ = nullptr;
  wl_surface* surface_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
  int w_ = 0, h_ = 0;
  std::array<Buffer, 3> buffers_{};
  Buffer* front_ = nullptr;  // on screen
  Buffer* back_ = nullptr;   // being drawn
};

}  // namespace rr
