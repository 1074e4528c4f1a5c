// ramp-rider: chooses a host from the command line and runs the game on it.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
#include "media/key_script_file.h"
#include "media/run_link.h"
#include "rr_version.h"
#include "sys/files.h"
#include "sys/program_start.h"
#include "sys/write_all.h"

namespace {

// The settings file under the command line: answers an error text or "".
// A headless run reads only a file it is given, so a player's settings never
// change a scripted run.
std::string applySettings(rr::CommandLine& cl, const std::vector<std::string>& args) {
  const bool given = !cl.configPath.empty();
  if (!given && !cl.printConfig && cl.host.mode == rr::RunOptions::Mode::headless) return {};
  const std::filesystem::path path =
      given ? rr::sys::pathOf(cl.configPath) : rr::defaultSettingsPath([](const char* name) { return std::getenv(name); });
  if (path.empty()) return {};
  rr::RunOptions fromFile;
  if (std::string error = rr::readSettingsFile(path, given, fromFile); !error.empty()) return error;
  cl = rr::parseCommandLine(args, fromFile);
  // A file that was there is one of the run's inputs: no output may land on it.
  std::error_code ignored;
  if (cl.error.empty() && std::filesystem::exists(path, ignored)) cl.host.reads.settingsPath = rr::sys::utf8Of(path);
  return cl.error;
}

// What a text for standard output became: 0, or 2 with the reason (a full
// disk, a closed pipe) on standard error.
int printed(const std::string& text, const char* what) {
  if (const int error = rr::writeAll(STDOUT_FILENO, text.data(), text.size())) {
    std::cerr << "ramp-rider: cannot write " << what << " to standard output: " << std::strerror(error) << '\n';
    return 2;
  }
  return 0;
}

// --share: the page's address of the run in `path`, or 2 and why not (a
// malformed script names its line, as --keys does).
int share(const std::string& path, const std::string& pageUrl) {
  rr::KeyScript script;
  if (const std::string error = rr::loadKeyScript(path, script); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  const std::string code = rr::encodeRunLink(script);
  if (code.empty()) {
    std::cerr << "ramp-rider: " << path << ": the run is too long for a link\n";
    return 2;
  }
  return printed(rr::runLinkAddress(pageUrl, code) + '\n', "the link");
}

// No mode given: the window where there is a display, else the terminal,
// each only if this build has it; a fallback is announced only when it runs.
int runWhereItCan(const rr::RunOptions& options, const rr::GameFunction& game) {
  const std::string noWindow = rr::windowMissing(), noTerminal = rr::terminalMissing();
  if (noWindow.empty() && rr::displayAvailable()) return rr::runWindow(options, game);
  if (!noTerminal.empty()) {
    std::cerr << "ramp-rider: " << (noWindow.empty() ? noTerminal + " and there is no display for the window" : noWindow)
              << "; --headless plays a key script\n";
    return 2;
  }
  std::cerr << "ramp-rider: " << (noWindow.empty() ? "no display available" : noWindow) << ", playing in the terminal\n";
  return rr::runTerminal(options, game);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = rr::sys::startProgram(argc, argv);
  rr::CommandLine cl = rr::parseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << rr::commandLineErrorText(cl);
    return rr::kBadCommandLine;
  }
  if (cl.help) return printed(rr::helpText(), "the help");
  if (cl.version) return printed("ramp-rider " RR_VERSION_TEXT "\n", "the version");
  if (const std::string error = applySettings(cl, args); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return rr::kBadCommandLine;
  }
  if (cl.printConfig) return printed(rr::writeSettings(cl.host), "the settings");
  if (!cl.sharePath.empty()) return share(cl.sharePath, cl.host.pageUrl);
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
      return runWhereItCan(options, game);
  }
  return 2;
}
