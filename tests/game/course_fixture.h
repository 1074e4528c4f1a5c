#pragma once
// A machine with the course drawn, for the tests of the riding loop, the jump
// and the autopilot.
#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/steps.h"
#include "tests/test_support.h"

namespace rr::test {

// A machine on the graphics screen with the pictures built, the course drawn
// and buses 0 .. jumps on it, the game state as the test sets it.
struct Course : Machine {
  explicit Course(int jumps = 0) {
    gameState = GameState{};
    gameState.pitch = 40;
    platform.screen.setGraphicsMode();
    buildPictures(platform);
    for (int k = 0; k < jumps; ++k) platform.screen.putXor(100 + 20 * k, 170, pictures.busImage);
    gameState.jumps = static_cast<float>(jumps);
    drawCourse(platform);
    placeNextBus(platform);
    traceText.str("");
  }
  // Runs steps from `step` until one of `stops` comes up.
  Step runUntil(Step step, std::initializer_list<Step> stops) {
    while (std::find(stops.begin(), stops.end(), step) == stops.end()) step = runStep(step, platform);
    return step;
  }
  // Where the rider was put, in order ("X,Y WxH"), each put once per pair.
  std::vector<std::string> riderPositions() const {
    std::vector<std::string> out;
    for (const std::string& line : lines()) {
      std::istringstream in(line);
      std::string time, op, x, y, size;
      in >> time >> op >> x >> y >> size;
      if (op == "putXor" && size != "20x20") out.push_back(x + "," + y + " " + size);
    }
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < out.size(); i += 2) pairs.push_back(out[i]);
    return pairs;
  }
};

}  // namespace rr::test
