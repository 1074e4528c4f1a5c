// The jump: a rise, two level steps and a fall with bus probes, then the
// landing test. Every crash goes through takeOffOrCrash.
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {
namespace {

void showPosition(Platform& p) {
  drawRider(p, pictures.riderImage2);
  drawRider(p, pictures.riderImage2);
}

// Moves on by `speed`; false when the rider would leave the screen's right side.
bool moveOn() {
  GameState& s = gameState;
  s.x = s.x + s.speed;
  return s.x < 300;
}

// Reads two points on the row under the rider; false when either shows a bus.
bool clearOfBuses(Platform& p, float otherX) {
  const GameState& s = gameState;
  const int below = p.screen.pointColour(roundToInt(s.x), roundToInt(s.y + 20));
  const int beside = p.screen.pointColour(roundToInt(otherX), roundToInt(s.y + 20));
  if (below == 2 || beside == 2) return false;
  if (below == 3 || beside == 3) return false;
  return true;
}

Step crash() {
  gameState.crashed = 1;
  return Step::takeOffOrCrash;
}

}  // namespace

Step takeOffOrCrash(Platform&) { return gameState.crashed == 1 ? Step::showCrash : Step::flyJump; }

Step flyJump(Platform& p) {
  GameState& s = gameState;
  s.riseStep = -s.speed;
  const bool rose = countedLoop(s.y, 170, 130, s.riseStep, [&] {
    showPosition(p);
    return moveOn();
  });
  if (!rose) return crash();

  const bool hung = countedLoop(s.hangCount, 1, 2, 1, [&] {
    if (!moveOn()) return false;
    showPosition(p);
    return true;
  });
  if (!hung) return crash();

  s.fallStep = s.speed;
  const bool fell = countedLoop(s.y, 130, 170, s.fallStep, [&] {
    if (!moveOn()) return false;
    if (!clearOfBuses(p, s.x - 20)) return false;
    showPosition(p);
    return clearOfBuses(p, s.x + 20);
  });
  if (!fell) return crash();

  s.y = 170;
  s.jumps = s.jumps + 1;
  s.landingLimit = 20 * s.jumps + 20;
  if (2 * s.speed + s.x + -170 >= s.landingLimit) {
    s.crashed = 1;
    s.jumps = s.jumps - 1;
    return Step::takeOffOrCrash;
  }
  return Step::drawRiderAndReadThrottle;
}

}  // namespace rr
