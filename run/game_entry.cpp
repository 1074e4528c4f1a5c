#include "run/game_entry.h"

#include "game/autopilot.h"
#include "game/steps.h"
#include "machine/program.h"

namespace rr {
namespace {

void playGame(Platform& platform) { runGame(platform); }

void playDemo(Platform& platform) {
  Autopilot pilot;
  runGame(platform, [&](Step step) { pilot.observe(step, platform); });
}

}  // namespace

GameFunction gameFor(bool demo) { return demo ? playDemo : playGame; }

}  // namespace rr
