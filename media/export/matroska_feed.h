#pragma once
// The stream that carries a run to FFmpeg: a live Matroska stream (no sizes
// known in advance, nothing to seek) with the raster as uncompressed RGB
// pictures at their own timestamps and the sound as 32-bit float samples.
// Only pictures that change are sent; timestamps tell FFmpeg how long each
// one stands, so the encoder never sees thousands of repeated frames.
#include <cstdint>
#include <span>
#include <string>

namespace rr {

class MatroskaFeed {
 public:
  // The header and the two tracks: video (track 1) and sound (track 2).
  static std::string header(int width, int height, int sampleRate);
  // One picture of width * height * 3 bytes (RGB, rows top down) at `ms`,
  // in place of what `out` held.
  static void picture(std::string& out, std::int64_t ms, std::span<const std::uint8_t> rgb);
  // Mono samples from `ms` on, in place of what `out` held.
  static void sound(std::string& out, std::int64_t ms, std::span<const float> samples);
};

}  // namespace rr
