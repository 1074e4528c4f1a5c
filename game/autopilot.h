#pragma once
// The demo's rider: for each count of buses it works out from the rules of the
// course a throttle plan that lands the jump, then types "6" at the frames the
// plan says, as a player would.
#include <optional>

namespace rr {

struct Platform;
enum class Step;

struct ThrottlePlan {
  int waitFrames = 0;  // frames ridden at speed 0 before the first "6"
  int speed = 0;       // the throttle held from then on
};

// What a plan does with `buses` buses on the course (bus 0 .. buses - 1).
struct PlanResult {
  bool landed = false;
  int landingX = 0;
};
PlanResult tryPlan(const ThrottlePlan& plan, int buses);

// The first plan that lands over `buses` buses (searching waits, then speeds).
std::optional<ThrottlePlan> planFor(int buses);

// Drives the game from its step observer: presses "6" on the platform's
// keyboard just before the frames where the plan raises the throttle.
class Autopilot {
 public:
  void observe(Step step, Platform& platform);

 private:
  int planJumps_ = -1;
  ThrottlePlan plan_;
  int frame_ = 0;
};

}  // namespace rr
