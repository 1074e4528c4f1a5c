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

}  // namespace
}  // namespace rr
