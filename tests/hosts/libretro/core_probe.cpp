// Prints what a core gives through the test frontend over the demo's first
// frames: every picture's hash, then the samples' count and hash. The same
// lines from two builds of the core (Linux, and Windows under wine) show
// that they draw and sound the same.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/hosts/libretro/frontend.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atoi(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: core_probe CORE FRAMES\n");
    return 2;
  }
  try {
    rr::test::Frontend::useCore(argv[1]);
    rr::test::Frontend& core = rr::test::Frontend::get();
    if (!core.load(nullptr, true)) {
      std::fprintf(stderr, "core_probe: the core refused to start the demo\n");
      return 1;
    }
    core.run(std::atoi(argv[2]));
    for (const std::uint64_t hash : core.hashes) std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    std::uint64_t sound = 1469598103934665603ull;
    for (const std::int16_t sample : core.sound) sound = (sound ^ static_cast<std::uint16_t>(sample)) * 1099511628211ull;
    std::printf("sound %zu %016llx stereo-equal %d\n", core.sound.size(), static_cast<unsigned long long>(sound),
                core.stereoEqual ? 1 : 0);
    core.unload();
    // As every frontend does: the core's thread ends here, not in the
    // process's exit (where Windows has ended it already and a join waits forever).
    core.deinit();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "core_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
