#include "run/game_entry.h"

#include "game/autopilot.h"
#include "game/steps.h"
#include "machine/program.h"

namespace rr {
namespace {

// No observer made for the call: one would have to be destroyed if the game
// threw, and the page's build passes such calls through its script at every wake.
void playGame(Platform& platform) {
  static const StepObserver none;
  runGame(platform, none);
}

void playDemo(Platform& platform) {
  Autopilot pilot;
  runGame(platform, [&](Step step) { pilot.observe(step, platform); });
}

}  // namespace

GameFunction gameFor(bool demo) { return demo ? playDemo : playGame; }

}  // namespace rr
