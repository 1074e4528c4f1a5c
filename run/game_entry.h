#pragma once
// The game as a run plays it: the player's game, or the demo, where the
// autopilot types the throttle keys a player would. Wired here once for every
// host and the command line.
#include "run/run_options.h"

namespace rr {

GameFunction gameFor(bool demo);

}  // namespace rr
