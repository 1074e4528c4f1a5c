#include "game/autopilot.h"

#include "game/game_state.h"
#include "game/steps.h"
#include "platform/program.h"

namespace rr {
namespace {

// The colours 2 and 3 of bus k: its body outline and lines, band and wheels,
// as they stand on rows 174 to 189 (the bus picture put at (100 + 20k, 170)).
bool busColourAt(int x, int y, int buses) {
  if (y < 174 || y > 189 || x < 100) return false;
  const int k = (x - 100) / 20, c = (x - 100) % 20;
  if (k >= buses) return false;
  const int r = y - 170;
  if (r == 4 || r == 8 || r == 15) return c >= 6 && c <= 15;
  if (r >= 5 && r <= 14 && (c == 6 || c == 15)) return true;
  if (r == 10) return c >= 8 && c <= 13;
  if (r == 11) return c == 7 || c == 14;
  if (r == 12 || r == 13) return c >= 8 && c <= 13;
  if (r >= 16) return c == 7 || c == 8 || c == 13 || c == 14;
  return false;
}

// The ramp's foot and post are the only things on the bottom road's probe row.
bool rampUnderWheels(int x) {
  for (int wheel : {x + 7, x + 15})
    if (wheel == 80 || wheel == 100) return true;
  return false;
}

bool flies(int x, int speed, int buses, int& landingX) {
  if (speed <= 0) return false;
  int y = 170;
  for (; y >= 130; y -= speed)
    if ((x += speed) >= 300) return false;
  for (int hang = 0; hang < 2; ++hang)
    if ((x += speed) >= 300) return false;
  for (y = 130; y <= 170; y += speed) {
    if ((x += speed) >= 300) return false;
    for (int probeX : {x, x - 20, x + 20})
      if (busColourAt(probeX, y + 20, buses)) return false;
  }
  landingX = x;
  const int jumpsAfter = buses;  // the landing raises the count to the buses jumped
  return 2 * speed + x - 170 < 20 * jumpsAfter + 20;
}

}  // namespace

PlanResult tryPlan(const ThrottlePlan& plan, int buses) {
  PlanResult result;
  int x = 10, y = 10, speed = 0;
  for (int frame = 0; frame < 2000; ++frame) {
    x += speed;
    if (x >= 300) {
      x = 1;
      y += 80;
    } else if (x <= 1) {
      x = 300;
      y -= 80;
    }
    if (y >= 195) return result;
    if (y == 170 && rampUnderWheels(x)) return result;
    if (y == 170 && x >= 60 && x < 100) {
      result.landed = flies(x, speed, buses, result.landingX);
      return result;
    }
    if (frame >= plan.waitFrames && speed < plan.speed) ++speed;
  }
  return result;
}

std::optional<ThrottlePlan> planFor(int buses) {
  for (int wait = 0; wait < 40; ++wait)
    for (int speed = 1; speed <= 37; ++speed)
      if (tryPlan({wait, speed}, buses).landed) return ThrottlePlan{wait, speed};
  return std::nullopt;
}

void Autopilot::observe(Step step, Platform& platform) {
  const GameState& s = gameState;
  if (step == Step::winTest) {
    // A new attempt starts at (10, 10) with the throttle closed.
    if (planJumps_ != static_cast<int>(s.jumps)) {
      planJumps_ = static_cast<int>(s.jumps);
      plan_ = planFor(planJumps_ + 1).value_or(ThrottlePlan{0, 10});
    }
    frame_ = 0;
    return;
  }
  if (step != Step::poseStep) return;
  if (s.y == 170 && s.x >= 100) return;  // rolling out after a landing
  if (frame_ >= plan_.waitFrames && s.speed < plan_.speed) platform.keyboard.press(Key::character('6'));
  ++frame_;
}

}  // namespace rr
