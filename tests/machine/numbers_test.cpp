/*
 * Checks the number rules that programs on this machine rely on: rounding a float to an integer in
 * the signed 16-bit range, and a counted loop over float values. Rounding outside the range raises
 * a ServiceError, while the loop reports through its result whether it ran to its end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/errors.h"
#include "machine/numbers.h"

namespace rr {
namespace {

TEST(RoundToInt, NearestWithHalvesAwayFromZero) {
  const struct {
    float in;
    // -2.5 gives -3, where rounding halves to even would give -2. 32767.4 is accepted because only
    // the rounded value has to fit.
    int out;
  } cases[] = {{13.5f, 14}, {14.4f, 14}, {0.5f, 1},      {0.49f, 0},       {-0.5f, -1},   {-2.5f, -3},
               {5.5f, 6},   {319, 319},  {32767.4f, 32767}, {-32768.4f, -32768}, {-0.0f, 0}, {19.5f, 20}};
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
}

TEST(RoundToInt, OutOfRangeIsOverflow) {
  // 32767.5 would round to 32768 and -32768.5 to -32769, each one step outside the range.
  for (float v : {32767.5f, 40000.0f, -32768.5f, -1e30f}) {
    try {
      roundToInt(v);
      ADD_FAILURE() << v << " did not fail";
    } catch (const ServiceError& e) {
      EXPECT_EQ(e.code, ErrorCode::overflow);
      EXPECT_STREQ(errorMessage(e.code), "Overflow");
    }
  }
}

struct LoopCase {
  float start, limit, step;
  std::vector<float> passes;
  float after;
};

TEST(CountedLoop, TestsBeforeEveryPassAndKeepsTheFailingValue) {
  const LoopCase cases[] = {
      {170, 130, -37, {170, 133}, 96},
      {130, 170, 37, {130, 167}, 204},
      {0, -1, 1, {}, 0},
      {1, 3, 1, {1, 2, 3}, 4},
      {5, 5, 0, {5, 5, 5}, 5},  // a zero step counts as positive (stopped after three passes below)
  };
  for (const LoopCase& c : cases) {
    // A value that no case uses, so the case without passes proves that the start value is still
    // assigned.
    float variable = -99;
    std::vector<float> seen;
    countedLoop(variable, c.start, c.limit, c.step, [&] {
      seen.push_back(variable);
      // Returning false leaves the loop. Only the zero-step case does so, at its third pass; it
      // would otherwise never end.
      return seen.size() < 3 || c.step != 0;
    });
    EXPECT_EQ(seen, c.passes) << c.start << " to " << c.limit << " step " << c.step;
    EXPECT_EQ(variable, c.after);
  }
}

TEST(CountedLoop, StepAndLimitAreCopiedOnceAndLeavingEarlyKeepsTheVariable) {
  float step = 1, limit = 2000, count = 0;
  int passes = 0;
  EXPECT_TRUE(countedLoop(count, 1, limit, step, [&] {
    ++passes;
    step = 100;  // changing the sources later does not change the loop
    limit = 3;
    return true;
  }));
  EXPECT_EQ(passes, 2000);
  EXPECT_EQ(count, 2001);

  // The body stops at 13 and no step is added after that, so the variable stays at 13 and the
  // result is false.
  EXPECT_FALSE(countedLoop(count, 10, 20, 1, [&] { return count < 13; }));
  EXPECT_EQ(count, 13);
}

TEST(Numbers, NegativeZeroEqualsZero) {
  const float zero = 0;
  EXPECT_TRUE(-zero == zero);
}

}  // namespace
}  // namespace rr
