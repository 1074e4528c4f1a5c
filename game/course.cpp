// The three roads, the ramp and the bus row.
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {

Step drawCourse(Platform& p) {
  Screen& s = p.screen;
  s.line(1, 31, 319, 31, 1);
  s.line(1, 111, 319, 111, 1);
  s.line(1, 191, 319, 191, 1);
  s.line(80, 190, 100, 175, 1);  // the slope, from its foot
  s.line(100, 175, 100, 190, 1);  // the post
  gameState.x = 10;
  gameState.y = 10;
  return Step::placeNextBus;
}

Step placeNextBus(Platform& p) {
  const float jumps = gameState.jumps;
  const int x = jumps >= 1 ? roundToInt(20 * jumps + 100) : 100;
  p.screen.putXor(x, 170, pictures.busImage);
  return Step::testForWin;
}

}  // namespace rr
