// The window host of a build without SDL2.
#include <iostream>

#include "hosts/window/host.h"

namespace rr {

bool displayAvailable() { return false; }

int runWindow(const RunOptions&, const GameFunction&) {
  std::cerr << "ramp-rider: this build has no window mode (SDL2 was missing)\n";
  return 2;
}

}  // namespace rr
