#pragma once
// The command line, read by the names in the option table (app/option_table.h).
#include <string>
#include <variant>
#include <vector>

#include "app/option_table.h"

#include "run/run_options.h"

namespace rr {

struct CommandLine {
  RunOptions host;
  bool help = false;
  bool version = false;
  bool printConfig = false;
  std::string sharePath;  // --share FILE.keys: print its link and leave
  std::string configPath;  // --config FILE: must exist; "" = the default place, if there
  std::string error;  // set when the command line is bad: what was wrong, without the program's name
};

// Where an option that is also a setting (OptionDoc::setting) keeps its value:
// a switch's flag (the setting's own sense), a whole number, the monitor, a text. The
// command line, the settings file and its writer all go through it.
using SettingPlace = std::variant<bool*, int*, Monitor*, std::string*>;
SettingPlace settingPlace(OptionId id, RunOptions& o);

// Reads the command line over `base` (the defaults, or the settings file's).
CommandLine parseCommandLine(const std::vector<std::string>& args, const RunOptions& base = {});

// What a bad command line prints on standard error: "ramp-rider: ERROR" and the usage line.
std::string commandLineErrorText(const CommandLine& cl);
// The exit status of a bad command line.
inline constexpr int kBadCommandLine = 2;

}  // namespace rr
