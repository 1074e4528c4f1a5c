#pragma once
// The same game headless, in this process: every picture with its game time,
// the last one, and the tone schedule rendered by the native renderer.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hosts/headless/host.h"
#include "machine/monitor_colours.h"
#include "media/audio_renderer.h"
#include "media/observer.h"
#include "run/game_entry.h"
#include "tests/hosts/libretro/frontend.h"

namespace rr::test {

inline std::vector<std::uint32_t> xrgb(const Raster& raster) {
  std::vector<std::uint32_t> out(raster.size());
  for (std::size_t i = 0; i < raster.size(); ++i) out[i] = packRgb(kPalette[raster[i] & 3]);
  return out;
}

// Where frame `frames` begins on the game's clock, in tone units.
inline double frameUnits(std::uint64_t frames) { return static_cast<double>(frames) * 1193180.0 / 122880.0; }

struct HeadlessRun : RunObserver, ToneSink {
  std::vector<std::pair<double, std::uint64_t>> pictures;  // game time, hash of the picture
  Raster last{};
  ToneRenderer tones;

  void showPicture(const Raster& raster, std::uint64_t, double time) override {
    last = raster;
    const auto pixels = xrgb(raster);
    pictures.push_back({time, pictureHash(pixels.data(), pixels.size())});
  }
  ToneSink* toneSink() override { return this; }
  void play(double start, int divisor, int units) override { tones.play(start, divisor, units); }
  void silence(double at) override { tones.silence(at); }

  // The hash of the picture shown when frame `frames` ends.
  std::uint64_t pictureAt(std::uint64_t frames) const {
    std::uint64_t hash = 0;
    for (const auto& [time, h] : pictures)
      if (time <= frameUnits(frames)) hash = h;
    return hash;
  }
  // The samples from the start, as the core hands them over.
  std::vector<std::int16_t> samples(std::size_t count) {
    std::vector<float> out(count);
    tones.render(0, out);
    std::vector<std::int16_t> converted(count);
    for (std::size_t i = 0; i < count; ++i)
      converted[i] = static_cast<std::int16_t>(std::clamp(out[i], -1.0f, 1.0f) * 32767.0f);
    return converted;
  }
};

// keys: a script path, or "" for the demo.
inline void runHeadless(HeadlessRun& run, const std::string& keys, std::int64_t stopAt) {
  RunOptions options;
  options.reads.keysPath = keys;
  options.reads.demo = keys.empty();
  options.reads.stopAt = stopAt;
  std::ostringstream errors;
  rr::runHeadless(options, gameFor(options.reads.demo), errors, &run);
}

}  // namespace rr::test
