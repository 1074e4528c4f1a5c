// rr_render_schedule KEYS STOP_AT FIRST COUNT OUT: plays the key script
// headless up to STOP_AT tone units (or its stop line), keeps the speaker's schedule, and writes
// the square-wave renderer's samples FIRST .. FIRST+COUNT-1 for it to OUT as
// little-endian 32-bit floats: what the page's worklet must have been sent.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/steps.h"
#include "media/audio_renderer.h"
#include "media/key_script_file.h"
#include "machine/program.h"
#include "machine/virtual_clock.h"

namespace {

class RendererSink : public rr::ToneSink {
 public:
  void play(double start, int divisor, int units) override { renderer.play(start, divisor, units); }
  void silence(double at) override { renderer.silence(at); }
  rr::ToneRenderer renderer;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: rr_render_schedule KEYS STOP_AT FIRST COUNT OUT\n");
    return 2;
  }
  rr::KeyScript keys;
  if (const std::string error = rr::loadKeyScript(argv[1], keys); !error.empty()) {
    std::fprintf(stderr, "rr_render_schedule: %s\n", error.c_str());
    return 2;
  }
  rr::VirtualClock clock(std::move(keys), std::atoll(argv[2]));
  rr::Platform platform(clock);
  RendererSink sink;
  platform.speaker.setSink(&sink);
  rr::runProgram(platform, [](rr::Platform& p) { rr::runGame(p); });

  std::vector<float> samples(static_cast<std::size_t>(std::atoll(argv[4])));
  sink.renderer.render(std::atoll(argv[3]), samples);
  std::FILE* out = std::fopen(argv[5], "wb");
  if (!out || std::fwrite(samples.data(), sizeof(float), samples.size(), out) != samples.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "rr_render_schedule: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
