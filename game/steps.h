#pragma once
// The game's steps. Each runs to its hand-over and answers which step comes
// next; the game is a loop over these identifiers, so no play grows the stack.
// Every step is registered once, in kSteps below, in the order of the identifiers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace rr {

struct Platform;

enum class Step {
  showTitles,
  buildPictures,
  drawCourse,
  placeNextBus,
  testForWin,
  moveRider,                 // a riding frame from its move and the probes under the wheels
  drawRiderAndReadThrottle,  // a riding frame from its pose choice (also after a landing)
  startOverAfterFall,
  takeOffOrCrash,
  flyJump,
  showCrash,
  showWin,
  end,  // no function: the loop stops here
};

Step showTitles(Platform& p);
Step buildPictures(Platform& p);
Step drawCourse(Platform& p);
Step placeNextBus(Platform& p);
Step testForWin(Platform& p);
Step moveRider(Platform& p);
Step drawRiderAndReadThrottle(Platform& p);
Step startOverAfterFall(Platform& p);
Step takeOffOrCrash(Platform& p);
Step flyJump(Platform& p);
Step showCrash(Platform& p);
Step showWin(Platform& p);

using StepFunction = Step (*)(Platform&);

struct StepEntry {
  Step step;
  std::string_view name;
  StepFunction run;
};

inline constexpr std::array<StepEntry, static_cast<std::size_t>(Step::end)> kSteps{{
    {Step::showTitles, "showTitles", showTitles},
    {Step::buildPictures, "buildPictures", buildPictures},
    {Step::drawCourse, "drawCourse", drawCourse},
    {Step::placeNextBus, "placeNextBus", placeNextBus},
    {Step::testForWin, "testForWin", testForWin},
    {Step::moveRider, "moveRider", moveRider},
    {Step::drawRiderAndReadThrottle, "drawRiderAndReadThrottle", drawRiderAndReadThrottle},
    {Step::startOverAfterFall, "startOverAfterFall", startOverAfterFall},
    {Step::takeOffOrCrash, "takeOffOrCrash", takeOffOrCrash},
    {Step::flyJump, "flyJump", flyJump},
    {Step::showCrash, "showCrash", showCrash},
    {Step::showWin, "showWin", showWin},
}};

// runStep indexes the table by the identifier, so each entry must sit at its own.
constexpr bool stepsInOrder() {
  for (std::size_t i = 0; i < kSteps.size(); ++i)
    if (static_cast<std::size_t>(kSteps[i].step) != i) return false;
  return true;
}
static_assert(stepsInOrder());

// "moveRider", ...; "end" for the end.
constexpr std::string_view stepName(Step step) {
  return step == Step::end ? std::string_view("end") : kSteps[static_cast<std::size_t>(step)].name;
}

// Runs one step and answers the next; the end stays the end.
Step runStep(Step step, Platform& p);

// Called before every step runs (tests use it to check the game's invariants,
// the demo's autopilot to press its keys).
using StepObserver = std::function<void(Step)>;

// The whole game from start-up to the win; returns after endProgram.
void runGame(Platform& p, const StepObserver& observer = {});

// Puts a rider picture at (x, y) with XOR and plays the engine tone pair.
void drawRider(Platform& p, std::span<const std::uint8_t> image);

// An empty counted loop from 1 to `counts`, lasting half a unit a count.
void busyCount(Platform& p, float& counter, float counts);

}  // namespace rr
