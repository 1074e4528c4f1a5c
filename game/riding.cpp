// The riding loop: one frame moves, changes roads, probes under the wheels,
// draws the rider, reads one key and erases the rider again.
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/numbers.h"
#include "machine/program.h"

namespace rr {

void drawRider(Platform& p, std::span<const std::uint8_t> image) {
  const GameState& s = gameState;
  p.screen.putXor(roundToInt(s.x), roundToInt(s.y), image);
  p.speaker.tone(roundToInt(s.pitch), 0.5f);
  p.speaker.tone(32767, 1);
}

// Passing an edge changes roads: x 298 at speed 5 gives 303, so x becomes 1 and y grows by 80,
// while the left edge leads back up by the same 80.
Step moveRider(Platform& p) {
  GameState& s = gameState;
  s.x = s.x + s.speed;
  if (s.x >= 300) {
    s.x = 1;
    s.y = s.y + 80;
  } else if (s.x <= 1) {
    s.x = 300;
    s.y = s.y - 80;
  }
  // From y 10, two changes to the right give exactly 170, the height the take-off test below
  // compares with; a third gives 250 and ends here, before the probes look 20 lines lower still.
  if (s.y >= 195) return Step::startOverAfterFall;

  const int left = p.screen.pointColour(roundToInt(s.x + 7), roundToInt(s.y + 20));
  const int right = p.screen.pointColour(roundToInt(s.x + 15), roundToInt(s.y + 20));
  if (left != 0 || right != 0) {
    s.crashed = 1;
    return Step::takeOffOrCrash;
  }
  if (s.x >= 60 && s.x < 100 && s.y == 170) return Step::takeOffOrCrash;
  return Step::drawRiderAndReadThrottle;
}

Step drawRiderAndReadThrottle(Platform& p) {
  GameState& s = gameState;
  // The pose is chosen once, before the key is read: a key that lifts the speed from 19 to 20 must
  // not change the image between the two XOR draws, or parts of the first would stay on the
  // screen.
  s.pose = s.speed >= 20 ? 2 : 1;
  const std::span<const std::uint8_t> image =
      s.pose == 2 ? std::span<const std::uint8_t>(pictures.riderImage2) : pictures.riderImage1;
  drawRider(p, image);
  s.keyText = p.keyboard.poll();
  if (s.keyText == "4" || s.keyText == "6") {
    const float notch = s.keyText == "4" ? -1 : 1;
    s.speed = s.speed + notch;
    s.pitch = s.pitch + 2 * notch;
    if (s.speed <= 0) s.speed = 0;
    if (s.pitch <= 40) s.pitch = 40;
  }
  drawRider(p, image);  // the same pose erases it
  return Step::moveRider;
}

Step startOverAfterFall(Platform& p) {
  GameState& s = gameState;
  s.x = 10;
  s.y = 10;
  s.speed = 0;
  s.pitch = 40;
  busyCount(p, s.fallPauseCount, 2000);
  return Step::placeNextBus;
}

}  // namespace rr
