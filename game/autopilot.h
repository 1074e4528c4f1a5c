#pragma once
// The demo's rider. Before each attempt it tries throttle settings on a scratch
// machine, running the game's own steps there on copies of the game's record
// and screen, and keeps the lowest setting whose jump lands. Then it types "6"
// on the real keyboard, as a player would, until the rider goes that fast.
#include <optional>

namespace rr {

struct GameState;
struct Platform;
enum class Step;

// Presses "6" while the rider is slower than `targetSpeed`; called just before
// drawRiderAndReadThrottle, whose poll takes the key.
void openThrottleTowards(float targetSpeed, Platform& platform);

// Plays the attempt that starts at moveRider from `start` and the picture on
// `screenOf`, with the throttle opened towards `targetSpeed`, on a scratch
// machine; answers whether its jump lands. Nothing of `screenOf` is touched
// (its screen, keyboard, speaker, clock and trace) and the game's record is
// put back as it was.
bool attemptLands(int targetSpeed, const GameState& start, const Platform& screenOf);

// The lowest throttle setting that lands the attempt about to start on
// `platform` (from the game's record as it stands), if any does.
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
