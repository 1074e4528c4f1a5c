// The terminal host of a build without one.
#include <iostream>

#include "hosts/terminal/host.h"

namespace rr {

int runTerminal(const RunOptions&, const GameFunction&) {
  std::cerr << "ramp-rider: this build has no terminal mode\n";
  return 2;
}

}  // namespace rr
