#include "run/break_burst.h"

#include <gtest/gtest.h>

#include <vector>

namespace rr {
namespace {

// The presses' times and which of them leave the program.
struct Case {
  std::vector<double> times;
  std::vector<bool> leaves;
};

TEST(BreakBurst, ThirdPressWithinASecondLeaves) {
  const std::vector<Case> cases = {
      {{10.0, 10.2, 10.4}, {false, false, true}},
      {{10.0, 10.2, 11.3}, {false, false, false}},  // the first press is too old
      {{10.0, 10.9, 11.5, 11.6}, {false, false, false, true}},  // a sliding window
      {{10.0, 10.5, 11.0}, {false, false, true}},  // exactly a second
  };
  for (const Case& c : cases) {
    BreakBurst burst;
    for (std::size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(burst.press(c.times[i]), c.leaves[i]) << "press " << i << " at " << c.times[i];
  }
}

// How long one more press could still complete a burst, after the presses
// so far, asked at `now`: a terminal keeps the rest of a burst from the shell.
TEST(BreakBurst, StaysOpenWhileAThirdPressCouldStillCount) {
  struct Open {
    std::vector<double> times;
    double now;
    double left;
  };
  const std::vector<Open> cases = {
      {{}, 10.0, 0},
      {{10.0}, 10.3, 0.7},
      {{10.0, 10.4}, 10.4, 0.6},  // the hold's release: the third may follow
      {{10.0, 10.9}, 11.2, 0},    // the first press is too old
      {{10.0, 10.9, 11.5}, 11.5, 0.4},
      {{10.0, 10.2, 10.4}, 10.4, 0},  // the third came
  };
  for (const Open& c : cases) {
    BreakBurst burst;
    for (const double t : c.times) burst.press(t);
    EXPECT_NEAR(burst.openFor(c.now), c.left, 1e-5) << c.times.size() << " presses, asked at " << c.now;
  }
}

}  // namespace
}  // namespace rr
