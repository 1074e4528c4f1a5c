#pragma once
// The command line.
#include <string>
#include <vector>

#include "platform/host_options.h"

namespace rr {

struct CommandLine {
  HostOptions host;
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line is bad
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;
extern const char* const kHelp;

}  // namespace rr
