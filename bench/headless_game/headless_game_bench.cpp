// How fast a whole winning game runs headless, where time is virtual: once
// in this process (the game and platform alone), once as the demo in this
// process (the autopilot's planning on its scratch machine included) and once
// through the real program (start-up, script reading and exit included). The
// goal is a whole game in under 20 ms of wall time.
//
//   rr_headless_game_bench [--games N] [--keys FILE] [--program PATH]
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "game/autopilot.h"
#include "game/steps.h"
#include "media/key_script_file.h"
#include "machine/program.h"
#include "machine/virtual_clock.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSecondsPerUnit = 2048.0 / 1193180.0;
constexpr double kGoalMs = 20;

struct Options {
  int games = 50;
  std::string keysPath = RR_WIN_SCRIPT;
  std::string program = RR_PROGRAM;
};

struct Summary {
  double best, median, mean, worst;
};

Summary summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size(), ms.back()};
}

void printRow(const char* what, const Summary& s, double virtualSeconds) {
  std::printf("%-38s best %7.3f  median %7.3f  mean %7.3f  worst %7.3f ms   virtual/wall %8.0fx  %s\n", what,
              s.best, s.median, s.mean, s.worst, virtualSeconds * 1000 / s.median,
              s.median < kGoalMs ? "under 20 ms" : "OVER 20 ms");
}

double elapsedMs(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// One game in this process; answers the virtual time it ended at, or -1 when
// the script did not win.
double playInProcess(const std::vector<rr::ScriptedKey>& keys) {
  rr::VirtualClock clock(keys);
  rr::Platform platform(clock);
  const rr::Outcome outcome = rr::runProgram(platform, [](rr::Platform& p) { rr::runGame(p); });
  if (outcome.kind != rr::Outcome::Kind::win) {
    std::fprintf(stderr, "the script did not win: %s\n", outcome.describe().c_str());
    return -1;
  }
  return clock.now();
}

// One demo in this process, its title keys typed at once; answers the virtual
// time it ended at, or -1 when it did not win. `planningMs` adds the wall time
// the autopilot spent planning.
double playDemoInProcess(double& planningMs) {
  rr::VirtualClock clock(rr::KeyFeed(std::vector<rr::ScriptedKey>{{0, rr::Key::character(' ')}, {0, rr::Key::character(' ')}}));
  rr::Platform platform(clock);
  rr::Autopilot pilot;
  const rr::Outcome outcome = rr::runProgram(platform, [&](rr::Platform& p) {
    rr::runGame(p, [&](rr::Step step) {
      const Clock::time_point start = Clock::now();
      pilot.observe(step, p);
      planningMs += elapsedMs(start);
    });
  });
  if (outcome.kind != rr::Outcome::Kind::win) {
    std::fprintf(stderr, "the demo did not win: %s\n", outcome.describe().c_str());
    return -1;
  }
  return clock.now();
}

// One run of the program; answers its exit status and adds its peak memory.
int playProgram(const Options& options, bool traced, long& peakKb) {
  std::vector<std::string> args = {options.program, "--headless", "--keys", options.keysPath};
  if (traced) args.insert(args.end(), {"--trace", "/dev/null"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, options.program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror(options.program.c_str());
    return -1;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  peakKb = std::max(peakKb, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--games")) options.games = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--keys")) options.keysPath = argv[i + 1];
    else if (!std::strcmp(argv[i], "--program")) options.program = argv[i + 1];
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--games N] [--keys FILE] [--program PATH]\n", argv[0]);
    return 2;
  }

  rr::KeyScript script;
  if (std::string error = rr::loadKeyScript(options.keysPath, script); !error.empty()) {
    std::fprintf(stderr, "ramp-rider: %s\n", error.c_str());
    return 2;
  }
  const std::vector<rr::ScriptedKey> keys = script.keys;

  // The first game warms the caches and tells the game's length.
  const double units = playInProcess(keys);
  if (units < 0) return 1;
  const double virtualSeconds = units * kSecondsPerUnit;
  std::printf("winning game: %zu keys, %.0f units = %.1f s of virtual time; %d games each\n", keys.size(), units,
              virtualSeconds, options.games);

  std::vector<double> inProcess;
  for (int i = 0; i < options.games; ++i) {
    const Clock::time_point start = Clock::now();
    if (playInProcess(keys) != units) return 1;
    inProcess.push_back(elapsedMs(start));
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  printRow("in process (game + platform)", summarise(inProcess), virtualSeconds);

  double planningMs = 0;
  const double demoUnits = playDemoInProcess(planningMs);
  if (demoUnits < 0) return 1;
  std::vector<double> demo;
  planningMs = 0;
  for (int i = 0; i < options.games; ++i) {
    const Clock::time_point start = Clock::now();
    if (playDemoInProcess(planningMs) != demoUnits) return 1;
    demo.push_back(elapsedMs(start));
  }
  printRow("demo in process (autopilot included)", summarise(demo), demoUnits * kSecondsPerUnit);
  std::printf("%-38s mean %7.3f ms a game\n", "  of which the autopilot", planningMs / options.games);

  long peakKb = 0, tracedPeakKb = 0;
  for (bool traced : {false, true}) {
    std::vector<double> runs;
    for (int i = 0; i < options.games; ++i) {
      const Clock::time_point start = Clock::now();
      if (const int status = playProgram(options, traced, traced ? tracedPeakKb : peakKb); status != 0) {
        std::fprintf(stderr, "%s exited with status %d\n", options.program.c_str(), status);
        return 1;
      }
      runs.push_back(elapsedMs(start));
    }
    printRow(traced ? "program --headless --trace /dev/null" : "program --headless", summarise(runs),
             virtualSeconds);
  }
  std::printf("peak memory: this process %ld KiB; program %ld KiB, with trace %ld KiB\n", self.ru_maxrss, peakKb,
              tracedPeakKb);
  return 0;
}
