#pragma once
// Plays the game in the terminal it was started from: the raster drawn with
// Unicode characters in 24-bit colour, the keys read raw.
#include <string>

#include "run/run_options.h"

namespace rr {

// Why this build has no terminal mode, or "" when it has one (host_null.cpp).
std::string terminalMissing();

// Answers the exit status: 0 after the win, the break or a signal's close,
// 1 after a fatal error, 2 when there is no usable terminal.
int runTerminal(const RunOptions& options, const GameFunction& game);

}  // namespace rr
