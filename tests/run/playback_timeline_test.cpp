/*
 * Drives a PlaybackTimeline with wall times passed in as plain numbers, so nothing here sleeps or
 * reads a clock. Pauses, resumes and speed changes each carry the wall time at which they happen;
 * the tests then ask for the paced time at a later wall time, or for how long a wait lasts.
 */
#include "run/playback_timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/clock.h"

namespace rr {
namespace {

TEST(PlaybackTimeline, PausesAndSpeedsMapWallTimeToPacedTime) {
  const struct {
    const char* name;
    std::function<void(PlaybackTimeline&)> changes;
    // Wall time first, paced time second. With speed 4 set at 10, wall 12 gives 10 + 2 * 4 = 18;
    // with pauses from 10 to 20 and from 30 to 45, wall 50 gives 50 - 10 - 15 = 25.
    std::vector<std::pair<double, double>> wallToPaced;
  } cases[] = {
      {"as the wall clock", [](PlaybackTimeline&) {}, {{0, 0}, {10, 10}, {1000.5, 1000.5}}},
      {"paused from 100 to 150",
       [](PlaybackTimeline& t) { t.pause(100), t.resume(150); },
       {{150, 100}, {160, 110}}},
      {"four times as fast from 10", [](PlaybackTimeline& t) { t.setSpeed(4, 10); }, {{10, 10}, {12, 18}, {20, 50}}},
      {"half as fast from 0", [](PlaybackTimeline& t) { t.setSpeed(0.5, 0); }, {{10, 5}, {30, 15}}},
      {"a speed set while paused counts from the resume",
       [](PlaybackTimeline& t) { t.pause(10), t.setSpeed(2, 20), t.resume(30); },
       {{30, 10}, {35, 20}}},
      {"two pauses", [](PlaybackTimeline& t) { t.pause(10), t.resume(20), t.pause(30), t.resume(45); },
       {{45, 20}, {50, 25}}},
      {"a second pause or resume changes nothing",
       [](PlaybackTimeline& t) { t.pause(10), t.pause(15), t.resume(20), t.resume(25); }, {{30, 20}}},
      {"speeds beyond the row are held to it", [](PlaybackTimeline& t) { t.setSpeed(100, 0); }, {{1, 8}}},
  };
  // Asked after the changes, at wall times from the last change on.
  for (const auto& c : cases) {
    PlaybackTimeline timeline;
    c.changes(timeline);
    for (const auto& [wall, paced] : c.wallToPaced) EXPECT_DOUBLE_EQ(timeline.paced(wall), paced) << c.name << " at " << wall;
  }
}

TEST(PlaybackTimeline, APausedTimelineStandsStillWhateverTheWallClockDoes) {
  PlaybackTimeline timeline;
  timeline.pause(50);
  EXPECT_TRUE(timeline.paused());
  for (double wall : {50.0, 49.0, 1e9}) EXPECT_EQ(timeline.paced(wall), 50);
  // A pause still running counts up to the time asked about: 80 - 50 = 30. Once resumed, the total
  // stays at 30 however late it is asked for.
  EXPECT_EQ(timeline.pausedUnits(80), 30);
  timeline.resume(80);
  EXPECT_FALSE(timeline.paused());
  EXPECT_EQ(timeline.pausedUnits(1000), 30);
  // A wall time from before the resume (another thread's late reading) does
  // not take paced time back.
  EXPECT_EQ(timeline.paced(70), 50);
}

TEST(PlaybackTimeline, AWaitLastsItsUnitsAtTheSpeedAndUntilWokenWhenPaused) {
  PlaybackTimeline timeline;
  EXPECT_DOUBLE_EQ(timeline.wallSecondsFor(96, 60), 96 * kUnitSeconds);
  timeline.setSpeed(4, 0);
  EXPECT_DOUBLE_EQ(timeline.wallSecondsFor(96, 60), 24 * kUnitSeconds);
  // A wait already over gives zero, not a negative sleep.
  EXPECT_EQ(timeline.wallSecondsFor(-5, 60), 0);
  timeline.pause(10);
  // Only a paused timeline hands back the second argument, since no length of wall time would
  // bring the 96 units nearer.
  EXPECT_EQ(timeline.wallSecondsFor(96, 60), 60);
}

}  // namespace
}  // namespace rr
