// ramp-rider: chooses a host from the command line and runs the game on it.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "game/autopilot.h"
#include "game/steps.h"
#include "platform/headless/headless_host.h"
#include "platform/program.h"
#if RR_HAVE_WINDOW
#include "platform/sdl/window_host.h"
#endif
#if RR_HAVE_TERMINAL
#include "platform/terminal/terminal_host.h"
#endif

namespace {

void playGame(rr::Platform& platform) { rr::runGame(platform); }

// The demo: the autopilot types the throttle keys a player would.
void playDemo(rr::Platform& platform) {
  rr::Autopilot pilot;
  rr::runGame(platform, [&](rr::Step step) { pilot.observe(step, platform); });
}

int runTerminalOrSay(const rr::HostOptions& options, const rr::GameFunction& game) {
#if RR_HAVE_TERMINAL
  return rr::runTerminal(options, game);
#else
  (void)options;
  (void)game;
  std::cerr << "ramp-rider: this build has no terminal mode\n";
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const rr::CommandLine cl = rr::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) {
    std::cerr << rr::commandLineErrorText(cl);
    return rr::kBadCommandLine;
  }
  if (cl.help) {
    std::cout << rr::helpText();
    return 0;
  }
  if (cl.version) {
    std::cout << "ramp-rider " RR_VERSION "\n";
    return 0;
  }
  const rr::HostOptions& options = cl.host;
  const rr::GameFunction game = options.demo ? playDemo : playGame;
  switch (options.mode) {
    case rr::HostOptions::Mode::headless:
      return rr::runHeadless(options, game, std::cerr);
    case rr::HostOptions::Mode::terminal:
      return runTerminalOrSay(options, game);
    case rr::HostOptions::Mode::window:
    case rr::HostOptions::Mode::automatic:
#if RR_HAVE_WINDOW
      if (options.mode == rr::HostOptions::Mode::window || rr::displayAvailable())
        return rr::runWindow(options, game);
      std::cerr << "ramp-rider: no display available, playing in the terminal\n";
#else
      if (options.mode == rr::HostOptions::Mode::window) {
        std::cerr << "ramp-rider: this build has no window mode (SDL2 was missing)\n";
        return 2;
      }
#endif
      return runTerminalOrSay(options, game);
  }
  return 2;
}
