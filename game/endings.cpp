// The crash sequence, the win test and the win.
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {

Step showCrash(Platform& p) {
  GameState& s = gameState;
  p.screen.moveCursor(25, 10);
  p.screen.printLine("CRASH!!!!!!!!!!! ");  // its line end lifts the playfield a text row
  busyCount(p, s.crashPauseCount, 2000);
  p.screen.clear();
  s.redrawLast = s.jumps - 1;
  countedLoop(s.redrawIndex, 0, s.redrawLast, 1, [&] {
    p.screen.putXor(roundToInt(20 * s.redrawIndex + 100), 170, pictures.busImage);
    return true;
  });
  s.speed = 0;
  s.crashed = 0;
  s.pitch = 40;
  return Step::drawCourse;
}

Step testForWin(Platform&) { return gameState.jumps >= 9 ? Step::showWin : Step::moveRider; }

Step showWin(Platform& p) {
  p.screen.moveCursor(25, 1);
  p.screen.printLine("YOU WON!!!!!!! CONGRADULATIONS!! ");
  busyCount(p, gameState.winPauseCount, 5000);
  endProgram(p);
  return Step::end;
}

}  // namespace rr
