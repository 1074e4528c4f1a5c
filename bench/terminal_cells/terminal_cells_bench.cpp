// What one picture costs the terminal host: the raster turned into cells in
// each set and size (pooled below full size, the text found and written in
// letters), and the update a riding frame writes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/frame_update.h"
#include "machine/screen.h"

namespace {

// The course as the game draws it: three roads, a ramp, a bus, a line of
// text, and a rider-sized block that moves a little every frame.
struct Scene {
  rr::Screen screen;
  Scene() {
    screen.setGraphicsMode();
    for (int road = 31; road < 200; road += 80) screen.line(0, road, 319, road, 1);
    screen.line(80, 190, 99, 171, 1);
    screen.fillBox(110, 171, 127, 190, 2);
    screen.moveCursor(1, 1);
    screen.printText("*Break*");
  }
  void moveRider(int x) {
    screen.fillBox(x, 10, x + 18, 29, 0);
    screen.fillBox(x + 4, 10, x + 22, 29, 3);
  }
};

rr::PictureFit fitOf(const benchmark::State& state) {
  return {static_cast<rr::CellStyle>(state.range(0)), static_cast<int>(state.range(1)),
          static_cast<int>(state.range(2)), static_cast<int>(state.range(3)), static_cast<int>(state.range(4))};
}

void mapRaster(benchmark::State& state) {
  Scene scene;
  const rr::PictureFit fit = fitOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(rr::mapRaster(scene.screen.raster(), fit));
}

// A riding frame as the host draws it: the new cells and the bytes that differ.
void ridingFrame(benchmark::State& state) {
  Scene scene;
  const rr::PictureFit fit = fitOf(state);
  rr::CellGrid previous = rr::mapRaster(scene.screen.raster(), fit);
  int x = 0;
  std::string out;
  for (auto _ : state) {
    scene.moveRider(x);
    x = x >= 280 ? 0 : x + 4;
    rr::CellGrid next = rr::mapRaster(scene.screen.raster(), fit);
    out.clear();
    rr::appendFrameUpdate(out, previous, next, {0, 0});
    previous = std::move(next);
    benchmark::DoNotOptimize(out.data());
  }
}

// style, cells, dots: every pixel in half blocks, sextants and braille; pooled
// braille at 120 x 40 and 80 x 24; half blocks on an 80 x 24 console.
void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"style", "columns", "rows", "dotColumns", "dotRows"});
  b->Args({static_cast<int>(rr::CellStyle::halfBlocks), 320, 100, 320, 200});
  b->Args({static_cast<int>(rr::CellStyle::sextants), 160, 67, 320, 200});
  b->Args({static_cast<int>(rr::CellStyle::braille), 160, 50, 320, 200});
  b->Args({static_cast<int>(rr::CellStyle::braille), 120, 40, 240, 160});
  b->Args({static_cast<int>(rr::CellStyle::braille), 80, 24, 160, 96});
  b->Args({static_cast<int>(rr::CellStyle::halfBlocks), 80, 24, 80, 48});
}
BENCHMARK(mapRaster)->Apply(sizes);
BENCHMARK(ridingFrame)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
