// ramp-rider: chooses a host from the command line and runs the game on it.
#include <iostream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "game/autopilot.h"
#include "game/steps.h"
#include "platform/headless/headless_host.h"
#include "platform/program.h"
#include "platform/sdl/window_host.h"
#include "platform/terminal/terminal_host.h"
#include "rr_version.h"

namespace {

void playGame(rr::Platform& platform) { rr::runGame(platform); }

// The demo: the autopilot types the throttle keys a player would.
void playDemo(rr::Platform& platform) {
  rr::Autopilot pilot;
  rr::runGame(platform, [&](rr::Step step) { pilot.observe(step, platform); });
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
    std::cout << "ramp-rider " RR_VERSION_TEXT "\n";
    return 0;
  }
  const rr::HostOptions& options = cl.host;
  const rr::GameFunction game = options.demo ? playDemo : playGame;
  switch (options.mode) {
    case rr::HostOptions::Mode::headless:
      return rr::runHeadless(options, game, std::cerr);
    case rr::HostOptions::Mode::terminal:
      return rr::runTerminal(options, game);
    case rr::HostOptions::Mode::window:
      return rr::runWindow(options, game);
    case rr::HostOptions::Mode::automatic:
      if (rr::displayAvailable()) return rr::runWindow(options, game);
      std::cerr << "ramp-rider: no display available, playing in the terminal\n";
      return rr::runTerminal(options, game);
  }
  return 2;
}
