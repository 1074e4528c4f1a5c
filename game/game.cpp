#include "game/game_state.h"
#include "game/steps.h"
#include "platform/numbers.h"
#include "platform/program.h"

namespace rr {

GameState gameState;
Pictures pictures;

Step runStep(Step step, Platform& p) {
  switch (step) {
    case Step::titleScreens: return titleScreens(p);
    case Step::buildPictures: return buildPictures(p);
    case Step::drawCourse: return drawCourse(p);
    case Step::placeNextBus: return placeNextBus(p);
    case Step::winTest: return winTest(p);
    case Step::frame: return frame(p);
    case Step::poseStep: return poseStep(p);
    case Step::fallOffReset: return fallOffReset(p);
    case Step::jumpOrCrash: return jumpOrCrash(p);
    case Step::flyJump: return flyJump(p);
    case Step::crashSequence: return crashSequence(p);
    case Step::winSequence: return winSequence(p);
    case Step::end: break;
  }
  return Step::end;
}

void runGame(Platform& p, const StepObserver& observer) {
  gameState = GameState{};
  pictures = Pictures{};
  for (Step step = Step::titleScreens; step != Step::end;) {
    if (observer) observer(step);
    step = runStep(step, p);
  }
}

void busyCount(Platform& p, float& counter, float counts) {
  countedLoop(counter, 1, counts, 1, [] { return true; });
  busyPause(p.clock, counts);
}

}  // namespace rr
