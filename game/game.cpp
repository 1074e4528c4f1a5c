/*
 * Runs the game as a chain of steps: each step returns the next until Step::end, and they share
 * the two globals that runGame resets first.
 */
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {

GameState gameState;
Pictures pictures;

Step runStep(Step step, Platform& p) {
  return step == Step::end ? Step::end : kSteps[static_cast<std::size_t>(step)].run(p);
}

void runGame(Platform& p, const StepObserver& observer) {
  gameState = GameState{};
  pictures = Pictures{};
  for (Step step = Step::showTitles; step != Step::end;) {
    // Called before the step, so a key pressed here is ready for its poll.
    if (observer) observer(step);
    step = runStep(step, p);
  }
}

void busyCount(Platform& p, float& counter, float counts) {
  countedLoop(counter, 1, counts, 1, [] { return true; });
  busyPause(p.clock, counts);
}

}  // namespace rr
