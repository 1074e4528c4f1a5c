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
  // Once the player has taken the game over, the rider types no more.
  runGame(platform, [&](Step step) {
    if (!platform.clock.takenOver()) pilot.observe(step, platform);
  });
}

}  // namespace

GameFunction gameFor(bool demo) { return demo ? playDemo : playGame; }

}  // namespace rr
