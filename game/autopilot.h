#pragma once
// The demo's rider. Before each attempt it tries throttle settings on a scratch
// machine, running the game's own steps there on copies of the game's record
// and screen, and keeps the lowest setting whose jump lands. Then it types "6"
// on the real keyboard, as a player would, until the rider goes that fast.
#include <optional>

namespace rr {

struct Platform;
enum class Step;

// Presses "6" while the rider is slower than `targetSpeed`; called just before
// drawRiderAndReadThrottle, whose poll takes the key.
void openThrottleTowards(float targetSpeed, Platform& platform);

// The lowest throttle setting that lands the attempt about to start (at
// moveRider, from the game's record and the screen as they stand), if any
// does. Each setting is played through the game's own steps on a scratch
// machine: the real screen, keyboard, speaker, clock and trace are only read,
// and the game's record is put back as it was.
std::optional<int> planThrottle(const Platform& platform);

// Drives the game from its step observer.
class Autopilot {
 public:
  void observe(Step step, Platform& platform);

 private:
  bool planned_ = false;
  int targetSpeed_ = 0;
};

}  // namespace rr
