// Prints what the core gives, frame by frame, through the tests' frontend: a
// line per frame with the picture's hash and the hash of that frame's samples,
// for whole games that use every part of the game. Two builds of the core (one
// run under an emulator) must print the same bytes. An argument names another
// core file to load than the one built beside it (the Windows zip's).
#include <cstdio>
#include <exception>
#include <string>

#include "tests/hosts/libretro/frontend.h"

namespace {

struct Run {
  const char* name;
  const char* script;  // nullptr: no content (the demo, or the pad below)
  bool demo;
  int frames;          // at most: a script's game may end sooner
};

}  // namespace

int main(int argc, char** argv) try {
  if (argc > 1) rr::test::Frontend::useCore(argv[1]);
  const std::string scenarios = RR_SCENARIO_DIR;
  const std::string win = scenarios + "/win.keys", crash = scenarios + "/landing_too_long.keys";
  const Run runs[] = {
      {"win", win.c_str(), false, 14000},
      {"crash", crash.c_str(), false, 2000},
      {"demo", nullptr, true, 13000},
      {"pad", nullptr, false, 1500},
  };
  auto& core = rr::test::Frontend::get();
  for (const Run& run : runs) {
    if (!core.load(run.script, run.demo)) {
      std::fprintf(stderr, "core_digest: the core refused the %s run\n", run.name);
      return 1;
    }
    for (int f = 0; f < run.frames && !core.shutdownAsked; ++f) {
      const std::size_t before = core.sound.size();
      core.run(1, run.script || run.demo ? 0 : rr::test::playerPad(f));
      std::uint64_t sound = 1469598103934665603ull;
      for (std::size_t i = before; i < core.sound.size(); ++i)
        sound = (sound ^ static_cast<std::uint16_t>(core.sound[i])) * 1099511628211ull;
      std::printf("%s %d %016llx %zu %016llx\n", run.name, f, static_cast<unsigned long long>(core.hashes.back()),
                  core.sound.size() - before, static_cast<unsigned long long>(sound));
    }
    std::printf("%s end%s%s\n", run.name, core.shutdownAsked ? " shutdown" : "", core.stereoEqual ? "" : " stereo");
    core.unload();
  }
  // As every frontend does: the core's thread ends here, not in the
  // process's exit (where Windows has ended it already and a join waits forever).
  core.deinit();
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "core_digest: %s\n", e.what());
  return 1;
}
