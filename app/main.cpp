// ramp-rider: chooses a host from the command line and runs the game on it.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "app/settings.h"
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

// The settings file under the command line: answers an error text or "".
// A headless run reads only a file it is given, so a player's settings never
// change a scripted run.
std::string applySettings(rr::CommandLine& cl, const std::vector<std::string>& args) {
  const bool given = !cl.configPath.empty();
  if (!given && !cl.printConfig && cl.host.mode == rr::HostOptions::Mode::headless) return {};
  const std::filesystem::path path =
      given ? std::filesystem::path(cl.configPath) : rr::defaultSettingsPath([](const char* name) { return std::getenv(name); });
  if (path.empty()) return {};
  rr::HostOptions fromFile;
  if (std::string error = rr::readSettingsFile(path, given, fromFile); !error.empty()) return error;
  cl = rr::parseCommandLine(args, fromFile);
  return cl.error;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  rr::CommandLine cl = rr::parseCommandLine(args);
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
  if (const std::string error = applySettings(cl, args); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return rr::kBadCommandLine;
  }
  if (cl.printConfig) {
    std::cout << rr::writeSettings(cl.host) << std::flush;
    if (!std::cout) {
      std::cerr << "ramp-rider: cannot write the settings to standard output\n";
      return 2;
    }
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
