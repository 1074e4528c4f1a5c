// What a frame costs on the screen: the rider is 20 x 21 pixels, put with XOR
// twice a frame (draw, erase), with two probes under the wheels while riding
// and four beside the wheels while falling from a jump.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <vector>

#include "machine/screen.h"
#include "machine/trace.h"
#include "machine/virtual_clock.h"

namespace {

constexpr int kRiderWidth = 20;
constexpr int kRiderHeight = 21;

// A screen with roads and a few buses drawn on it, and a rider-sized picture
// captured from it, so the puts and probes see a realistic raster.
struct Scene {
  rr::Screen screen;
  std::vector<std::uint8_t> rider;

  Scene() : rider(static_cast<std::size_t>(rr::imageBytes(kRiderWidth, kRiderHeight))) {
    screen.setGraphicsMode();
    for (int road = 30; road < 200; road += 80) screen.line(0, road, 319, road, 3);
    for (int bus = 0; bus < 5; ++bus) screen.fillBox(120 + 22 * bus, 170, 139 + 22 * bus, 189, 2);
    // A wheeled shape in the corner to capture as the rider.
    screen.fillBox(2, 2, 17, 12, 1);
    screen.line(0, 20, 19, 0, 3);
    screen.capture(0, 0, kRiderWidth - 1, kRiderHeight - 1, rider);
    screen.fillBox(0, 0, 19, 20, 0);
  }
};

void putXorRider(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.screen.putXor(100, 89, scene.rider);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(putXorRider);

void pointColour(benchmark::State& state) {
  Scene scene;
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.screen.pointColour(x, 190));
    x = (x + 7) % rr::kScreenWidth;
  }
}
BENCHMARK(pointColour);

void lineAcrossRoad(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.screen.line(0, 110, 319, 110, 3);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(lineAcrossRoad);

void lineShortSteep(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.screen.line(40, 150, 60, 189, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(lineShortSteep);

void captureRider(benchmark::State& state) {
  Scene scene;
  std::vector<std::uint8_t> store(scene.rider.size());
  for (auto _ : state) {
    scene.screen.capture(100, 169, 100 + kRiderWidth - 1, 169 + kRiderHeight - 1, store);
    benchmark::DoNotOptimize(store.data());
  }
}
BENCHMARK(captureRider);

// A riding frame on the bottom road: two probes under the wheels, then the
// rider drawn and erased again.
void rideFrames(benchmark::State& state, Scene& scene) {
  int x = 1, y = 170;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.screen.pointColour(x + 7, y + 20));
    benchmark::DoNotOptimize(scene.screen.pointColour(x + 15, y + 20));
    scene.screen.putXor(x, y - 1, scene.rider);
    scene.screen.putXor(x, y - 1, scene.rider);
    x = x >= 290 ? 1 : x + 9;
  }
}

void ridingFrame(benchmark::State& state) {
  Scene scene;
  rideFrames(state, scene);
}
BENCHMARK(ridingFrame);

// The same frame with the call trace on, as a headless run with --trace makes
// it; the trace's text is formatted and then thrown away.
void ridingFrameTraced(benchmark::State& state) {
  struct Discard : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  } discard;
  std::ostream sink(&discard);
  rr::VirtualClock clock;
  rr::Trace trace(clock, sink);
  Scene scene;
  scene.screen.setTrace(&trace);
  rideFrames(state, scene);
}
BENCHMARK(ridingFrameTraced);

// A falling step of the jump: probes on both sides, the rider shown, probes again.
void jumpFrame(benchmark::State& state) {
  Scene scene;
  int x = 30, y = 150;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.screen.pointColour(x, y + 20));
    benchmark::DoNotOptimize(scene.screen.pointColour(x - 20, y + 20));
    scene.screen.putXor(x, y - 1, scene.rider);
    scene.screen.putXor(x, y - 1, scene.rider);
    benchmark::DoNotOptimize(scene.screen.pointColour(x, y + 20));
    benchmark::DoNotOptimize(scene.screen.pointColour(x + 20, y + 20));
    x = x >= 270 ? 30 : x + 12;
  }
}
BENCHMARK(jumpFrame);

}  // namespace

BENCHMARK_MAIN();
