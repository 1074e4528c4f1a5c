// The window host of a build without SDL2 (and of the node build).
#include <iostream>

#include "hosts/window/host.h"
#include "run/host.h"

namespace rr {

std::string windowMissing() { return missingModeReason("window", "SDL2 was missing"); }

bool displayAvailable() { return false; }

int runWindow(const RunOptions&, const GameFunction&) {
  std::cerr << "ramp-rider: " << windowMissing() << "\n";
  return 2;
}

}  // namespace rr
