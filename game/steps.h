#pragma once
// The game's steps. Each runs to its hand-over and answers which step comes
// next; the game is a loop over these identifiers, so no play grows the stack.
#include <cstdint>
#include <functional>
#include <span>

namespace rr {

struct Platform;

enum class Step {
  titleScreens,
  buildPictures,
  drawCourse,
  placeNextBus,
  winTest,
  frame,         // a riding frame from its move
  poseStep,      // a riding frame from its pose choice (also after a landing)
  fallOffReset,
  jumpOrCrash,
  flyJump,
  crashSequence,
  winSequence,
  end,
};

Step titleScreens(Platform& p);
Step buildPictures(Platform& p);
Step drawCourse(Platform& p);
Step placeNextBus(Platform& p);
Step winTest(Platform& p);
Step frame(Platform& p);
Step poseStep(Platform& p);
Step fallOffReset(Platform& p);
Step jumpOrCrash(Platform& p);
Step flyJump(Platform& p);
Step crashSequence(Platform& p);
Step winSequence(Platform& p);

Step runStep(Step step, Platform& p);

// Called before every step runs (tests use it to check the game's invariants).
using StepObserver = std::function<void(Step)>;

// The whole game from start-up to the win; returns after endProgram.
void runGame(Platform& p, const StepObserver& observer = {});

// Puts a rider picture at (x, y) with XOR and plays the engine tone pair.
void drawRider(Platform& p, std::span<const std::uint8_t> image);

// An empty counted loop from 1 to `counts`, lasting half a unit a count.
void busyCount(Platform& p, float& counter, float counts);

}  // namespace rr
