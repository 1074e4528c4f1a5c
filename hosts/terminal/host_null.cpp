// The terminal host of a build without one (the node build).
#include <iostream>

#include "hosts/terminal/host.h"
#include "run/host.h"

namespace rr {

std::string terminalMissing() { return missingModeReason("terminal", ""); }

int runTerminal(const RunOptions&, const GameFunction&) {
  std::cerr << "ramp-rider: " << terminalMissing() << "\n";
  return 2;
}

}  // namespace rr
