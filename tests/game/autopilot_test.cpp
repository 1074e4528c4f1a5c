// The demo's autopilot against the game itself: what it plans must land when
// played through the game's own steps, and planning must leave the real
// machine exactly as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/course_fixture.h"
#include "game/autopilot.h"
#include "game/game_state.h"
#include "game/steps.h"
#include "machine/speaker.h"
#include "tests/test_support.h"

namespace rr {
namespace {

using test::Course;
using test::Machine;

// Plays one attempt on the course's own machine, typing "6" as the autopilot
// does; answers the step it ended at (testForWin: on to the next bus).
Step playAttempt(Course& course, int targetSpeed) {
  Step step = Step::moveRider;
  for (int n = 0; n < 100'000 && step != Step::testForWin && step != Step::showCrash; ++n) {
    if (step == Step::drawRiderAndReadThrottle) openThrottleTowards(static_cast<float>(targetSpeed), course.platform);
    step = runStep(step, course.platform);
  }
  return step;
}

bool landsOver(int jumps, int targetSpeed) {
  Course course(jumps);
  return playAttempt(course, targetSpeed) == Step::testForWin && gameState.jumps == static_cast<float>(jumps + 1);
}

TEST(Autopilot, PlansTheLowestSettingThatLandsForEveryBusCount) {
  for (int jumps = 0; jumps <= 8; ++jumps) {
    Course course(jumps);
    const std::optional<int> plan = planThrottle(course.platform);
    ASSERT_TRUE(plan) << jumps + 1 << " buses";
    EXPECT_TRUE(landsOver(jumps, *plan)) << jumps + 1 << " buses at " << *plan;
    for (int slower = 1; slower < *plan; ++slower)
      EXPECT_FALSE(landsOver(jumps, slower)) << jumps + 1 << " buses at " << slower;
  }
}

struct RecordingSink : ToneSink {
  void play(double start, int divisor, int units) override {
    calls.push_back("play " + std::to_string(start) + ' ' + std::to_string(divisor) + ' ' + std::to_string(units));
  }
  void silence(double at) override { calls.push_back("silence " + std::to_string(at)); }
  std::vector<std::string> calls;
};

TEST(Autopilot, PlanningLeavesTheRealMachineAsItWas) {
  for (int jumps : {0, 5}) {
    Course course(jumps);
    Platform& real = course.platform;
    gameState.crashPauseCount = 2001;  // left by an earlier crash
    RecordingSink sink;
    real.speaker.setSink(&sink);
    real.speaker.tone(440, 4);  // still sounding while the plan is made
    sink.calls.clear();
    real.keyboard.press(Key::character('x'));  // typed by the player, not yet polled
    int taken = 0;
    real.keyboard.addTakeListener([&](const Key&) { ++taken; });

    const GameState record = gameState;
    const Raster raster = real.screen.raster();
    const auto generation = real.screen.generation();
    const int row = real.screen.cursorRow(), column = real.screen.cursorColumn();
    const double now = course.clock.now(), toneEnd = real.speaker.toneEnd(), lastStart = real.speaker.lastStart();
    const std::string trace = course.traceText.str();

    ASSERT_TRUE(planThrottle(real));

    EXPECT_TRUE(gameState == record);
    EXPECT_TRUE(real.screen.raster() == raster);
    EXPECT_EQ(real.screen.generation(), generation);
    EXPECT_EQ(real.screen.cursorRow(), row);
    EXPECT_EQ(real.screen.cursorColumn(), column);
    EXPECT_TRUE(real.screen.graphicsMode());
    EXPECT_EQ(course.clock.now(), now);
    EXPECT_EQ(real.speaker.toneEnd(), toneEnd);
    EXPECT_EQ(real.speaker.lastStart(), lastStart);
    EXPECT_EQ(course.traceText.str(), trace);
    EXPECT_EQ(sink.calls, std::vector<std::string>{});
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(real.keyboard.poll(), "x");
    EXPECT_FALSE(real.keyboard.keyWaiting());
  }
}

// The planner reads the course as it stands on the screen: a stray pixel of
// bus colour where the usual flight probes makes it choose another setting,
// one that lands with the pixel there.
TEST(Autopilot, PlansAroundWhatIsOnTheScreen) {
  Course plain;
  const int usual = planThrottle(plain.platform).value();
  ASSERT_EQ(playAttempt(plain, usual), Step::testForWin);
  // The last probe of the fall that found nothing, taken from the trace.
  std::string lastProbe;
  for (const std::string& line : plain.lines())
    if (line.find("pointColour") != std::string::npos && line.find(" 190 ") == std::string::npos &&
        line.find(" 30 ") == std::string::npos && line.find(" 110 ") == std::string::npos)
      lastProbe = line;
  ASSERT_FALSE(lastProbe.empty());
  std::istringstream in(lastProbe);
  std::string time, op;
  int x = 0, y = 0;
  in >> time >> op >> x >> y;

  Course blocked;
  blocked.platform.screen.plot(x, y, 2);
  const std::optional<int> plan = planThrottle(blocked.platform);
  ASSERT_TRUE(plan);
  EXPECT_NE(*plan, usual);
  EXPECT_EQ(playAttempt(blocked, *plan), Step::testForWin);
  EXPECT_EQ(gameState.jumps, 1);
}

TEST(Autopilot, DemoWinsAndItsRecordingReplaysTheSameCalls) {
  Machine demo(test::keys({{0, "space"}, {0, "space"}}));
  std::vector<ScriptedKey> typed = test::keys({{0, "space"}, {0, "space"}});
  demo.platform.keyboard.addTakeListener([&](const Key& key) {
    if (key == Key::character('6')) typed.push_back({static_cast<std::int64_t>(demo.clock.now()), key});
  });
  Autopilot pilot;
  int crashes = 0;
  const Outcome won = runProgram(demo.platform, [&](Platform& p) {
    runGame(p, [&](Step s) {
      if (s == Step::showCrash) ++crashes;
      pilot.observe(s, p);
    });
  });
  EXPECT_EQ(won.kind, Outcome::Kind::win);
  EXPECT_EQ(crashes, 0);  // every planned jump lands

  Machine replay(typed);
  EXPECT_EQ(runProgram(replay.platform, [](Platform& p) { runGame(p); }).kind, Outcome::Kind::win);
  EXPECT_EQ(replay.lines(), demo.lines());
}

}  // namespace
}  // namespace rr
