// ramp-rider: chooses a host from the command line and runs the game on it.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "app/settings.h"
#include "hosts/headless/host.h"
#include "run/game_entry.h"
#include "hosts/window/host.h"
#include "hosts/terminal/host.h"
#include "rr_version.h"

namespace {

// The settings file under the command line: answers an error text or "".
// A headless run reads only a file it is given, so a player's settings never
// change a scripted run.
std::string applySettings(rr::CommandLine& cl, const std::vector<std::string>& args) {
  const bool given = !cl.configPath.empty();
  if (!given && !cl.printConfig && cl.host.mode == rr::RunOptions::Mode::headless) return {};
  const std::filesystem::path path =
      given ? std::filesystem::path(cl.configPath) : rr::defaultSettingsPath([](const char* name) { return std::getenv(name); });
  if (path.empty()) return {};
  rr::RunOptions fromFile;
  if (std::string error = rr::readSettingsFile(path, given, fromFile); !error.empty()) return error;
  cl = rr::parseCommandLine(args, fromFile);
  // A file that was there is one of the run's inputs: no output may land on it.
  std::error_code ignored;
  if (cl.error.empty() && std::filesystem::exists(path, ignored)) cl.host.reads.settingsPath = path.string();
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
    std::cout << "ramp-rider " RR_VERSION_TEXT "\n";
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
  const rr::RunOptions& options = cl.host;
  const rr::GameFunction game = rr::gameFor(options.reads.demo);
  switch (options.mode) {
    case rr::RunOptions::Mode::headless:
      return rr::runHeadless(options, game, std::cerr);
    case rr::RunOptions::Mode::terminal:
      return rr::runTerminal(options, game);
    case rr::RunOptions::Mode::window:
      return rr::runWindow(options, game);
    case rr::RunOptions::Mode::automatic:
      if (rr::displayAvailable()) return rr::runWindow(options, game);
      std::cerr << "ramp-rider: no display available, playing in the terminal\n";
      return rr::runTerminal(options, game);
  }
  return 2;
}
