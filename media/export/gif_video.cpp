/*
 * Writes a looping GIF through giflib into an ExportFile's descriptor, enlarging each pixel by a
 * whole factor. A picture waits in pending_ until the next one or finish() tells when it ends;
 * writePending() then compares it with shown_ and writes just the changed box. The first error
 * stays in error_: later pictures are dropped, and finish() returns it instead of committing.
 */
#include "media/export/gif_video.h"

#include <gif_lib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/export/export_file.h"
#include "sys/write_all.h"

namespace rr {
namespace {

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The smallest rectangle that holds every pixel where the pictures differ.
Box changed(const Raster& before, const Raster& after) {
  // The box starts inside out, so the first differing row sets all its edges. Equal pictures leave
  // it that way, with right below left.
  Box box{kScreenWidth, kScreenHeight, 0, 0};
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* a = &before[static_cast<std::size_t>(y * kScreenWidth)];
    const std::uint8_t* b = &after[static_cast<std::size_t>(y * kScreenWidth)];
    // Past this test the row holds a difference, so both scans below stop without a bounds check.
    if (std::memcmp(a, b, kScreenWidth) == 0) continue;
    int x0 = 0, x1 = kScreenWidth;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1 - 1] == b[x1 - 1]) --x1;
    // Rows come in order, so the bottom is this row plus one. Differences at x 10 to 19 in row 5
    // and at x 4 in row 8 give {4, 5, 20, 9}.
    box = {std::min(box.left, x0), std::min(box.top, y), std::max(box.right, x1), y + 1};
  }
  return box;
}

class GifVideo : public VideoWriter {
 public:
  GifVideo(const VideoSettings& settings, std::unique_ptr<ExportFile> output)
      : fps_(settings.fps), scale_(settings.scale), output_(std::move(output)) {
    int status = 0;
    // giflib hands `this` back to put() as UserData, so the object must not move while the GIF is
    // open.
    gif_ = EGifOpen(this, &GifVideo::put, &status);
    if (gif_ == nullptr) {
      fail(status);
      return;
    }
    // The loop and delay extensions need the 89a version of the format.
    EGifSetGifVersion(gif_, true);
    GifColorType colours[4];
    for (int i = 0; i < 4; ++i) colours[i] = {kPalette[static_cast<std::size_t>(i)].r, kPalette[static_cast<std::size_t>(i)].g, kPalette[static_cast<std::size_t>(i)].b};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    const bool ok = map != nullptr &&
                    EGifPutScreenDesc(gif_, kScreenWidth * scale_, kScreenHeight * scale_, 2, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
    GifFreeMapObject(map);
    if (!ok) {
      fail(gif_->Error);
      return;
    }
    // Loop for ever.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The block's number 1, then a 16-bit repeat count, low byte first, where 0 means without end.
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(gif_, sizeof loop, loop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
      fail(gif_->Error);
  }

  ~GifVideo() override {
    // Closing may still write through put(), which needs output_; members outlive this body, so it
    // is still there.
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  // A picture is written when the next one comes, for only then is its delay known.
  void picture(std::int64_t frame, const Raster& raster) override {
    if (pendingFrame_ >= 0) writePending(frame);
    pending_ = raster;
    pendingFrame_ = frame;
  }

  void sound(std::span<const float>) override {}
  bool wantsSound() const override { return false; }

  std::string finish(std::int64_t frames) override {
    if (pendingFrame_ >= 0) writePending(frames);
    if (gif_ != nullptr) {
      int status = 0;
      // Closing writes the GIF's end mark, so it comes before the commit and its failure counts as
      // well.
      const int closed = EGifCloseFile(gif_, &status);
      gif_ = nullptr;
      if (closed != GIF_OK && error_.empty()) fail(status);
    }
    if (!error_.empty()) return output_->path() + ": " + error_;
    return output_->commit();
  }

 private:
  static int put(GifFileType* gif, const GifByteType* data, int length) {
    auto* self = static_cast<GifVideo*>(gif->UserData);
    if (const int error = writeAll(self->output_->fd(), data, static_cast<std::size_t>(length))) {
      // The system's reason is stored before giflib learns of the failure, so fail() does not
      // replace it with a more general text.
      if (self->error_.empty()) self->error_ = std::strerror(error);
      return 0;
    }
    return length;
  }

  void fail(int status) {
    // GifErrorString returns null for a code it does not know.
    if (error_.empty()) error_ = GifErrorString(status) ? GifErrorString(status) : "cannot write the GIF";
  }

  // Hundredths of a second from the clip's start to a frame, rounded, so the
  // delays add up without drift.
  std::int64_t hundredths(std::int64_t frame) const { return std::llround(static_cast<double>(frame) * 100.0 / fps_); }

  void writePending(std::int64_t until) {
    // A failed EGifOpen leaves gif_ null with an error set, so this return also keeps the null
    // from being used.
    if (!error_.empty()) return;
    Box box = written_ ? changed(shown_, pending_) : Box{0, 0, kScreenWidth, kScreenHeight};
    if (box.right <= box.left) box = {0, 0, 1, 1};  // the same picture again: one pixel carries its delay
    // At 30 frames a second, frames 0 to 3 stand at 0, 3, 7 and 10 hundredths, giving delays of 3,
    // 4 and 3. The field has 16 bits, so a longer delay is cut to 65535.
    const auto delay = static_cast<int>(std::min<std::int64_t>(65535, hundredths(until) - hundredths(pendingFrame_)));
    // DISPOSE_DO_NOT leaves the picture standing, which is why the next one can carry only its
    // changed box.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    const int width = (box.right - box.left) * scale_;
    const int height = (box.bottom - box.top) * scale_;
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
        EGifPutImageDesc(gif_, box.left * scale_, box.top * scale_, width, height, false, nullptr) != GIF_OK)
      return fail(gif_->Error);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = box.top; y < box.bottom; ++y) {
      const std::uint8_t* row = &pending_[static_cast<std::size_t>(y * kScreenWidth)];
      // At scale 2 with left 10, x from 0 to 3 reads columns 10, 10, 11 and 11.
      for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = row[box.left + x / scale_] & 3;
      for (int repeat = 0; repeat < scale_; ++repeat)
        if (EGifPutLine(gif_, line.data(), width) != GIF_OK) return fail(gif_->Error);
    }
    // The next box is measured against this copy, so it must match what the file shows by now.
    shown_ = pending_;
    written_ = true;
  }

  int fps_;
  int scale_;
  std::unique_ptr<ExportFile> output_;
  GifFileType* gif_ = nullptr;
  std::string error_;
  Raster pending_{};
  std::int64_t pendingFrame_ = -1;
  Raster shown_{};
  bool written_ = false;
};

}  // namespace

// The scale and rate must be above 0, since both serve as divisors.
std::unique_ptr<VideoWriter> startGifVideo(const VideoSettings& settings, const std::string& path, std::string& error) {
  auto output = ExportFile::create(path, error);
  if (!output) return nullptr;
  return std::make_unique<GifVideo>(settings, std::move(output));
}

}  // namespace rr
