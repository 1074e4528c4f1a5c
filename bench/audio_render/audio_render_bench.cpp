// What the audio callback costs per second of sound. Each iteration renders
// one second of the game's frames (engine tone 16 units, 32 units of
// inaudible tone, twice) through the feed in 20 ms buffers, as the device asks.
#include <benchmark/benchmark.h>

#include <vector>

#include "machine/speaker.h"
#include "present/audio_feed.h"
#include "run/time_map.h"

namespace {

// Each iteration is one second of sound: its time is the share of a core.
void shareOfACore(benchmark::State& state) {
  state.counters["share_of_a_core"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class StepClock : public rr::TimeMap {
 public:
  double time = 0;
  double gameNow() override { return time; }
  double heldUnits() override { return 0; }
};

void renderSeconds(benchmark::State& state, int engineHz) {
  constexpr std::size_t kBuffer = 960;
  StepClock clock;
  rr::AudioFeed feed(clock);
  std::vector<float> buffer(kBuffer);
  double next = 0;
  int tone = 0;
  for (auto _ : state) {
    for (int i = 0; i < rr::kAudioRate / static_cast<int>(kBuffer); ++i) {
      while (next <= clock.time) {
        const bool engine = tone++ % 2 == 0;
        feed.play(next, engine ? rr::toneDivisor(engineHz) : 36, engine ? 16 : 32);
        next += engine ? 16 : 32;
      }
      feed.fill(buffer);
      benchmark::DoNotOptimize(buffer.data());
      clock.time += kBuffer / rr::kSamplesPerUnit;
    }
  }
  shareOfACore(state);
}

// A steady tone all the time: the worst case for the callback.
void renderSteadyTone(benchmark::State& state) {
  constexpr std::size_t kBuffer = 960;
  StepClock clock;
  rr::AudioFeed feed(clock);
  std::vector<float> buffer(kBuffer);
  for (auto _ : state) {
    feed.play(clock.time, rr::toneDivisor(static_cast<int>(state.range(0))), 1000);
    for (int i = 0; i < rr::kAudioRate / static_cast<int>(kBuffer); ++i) {
      feed.fill(buffer);
      benchmark::DoNotOptimize(buffer.data());
      clock.time += kBuffer / rr::kSamplesPerUnit;
    }
  }
  shareOfACore(state);
}

}  // namespace

BENCHMARK_CAPTURE(renderSeconds, engine40Hz, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(renderSeconds, engine56Hz, 56)->Unit(benchmark::kMicrosecond);
BENCHMARK(renderSteadyTone)->Arg(40)->Arg(1000)->Arg(15000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
