// Taking over a replay or the demo: the run goes on from the state the script
// reached, with the player's keys and at 1x, and what it records replays
// headless call for call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/key_script.h"
#include "run/game_entry.h"
#include "tests/run/session_fixture.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using test::HostCall;

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A trace's calls without their times (a real-time trace shows measured ones).
std::vector<std::string> callsOf(const fs::path& trace) {
  std::vector<std::string> calls;
  std::istringstream in(readAll(trace));
  for (std::string line; std::getline(in, line);) calls.push_back(line.substr(line.find(' ') + 1));
  return calls;
}

KeyScript scriptOf(const fs::path& path) {
  auto parsed = parseKeyScript(readAll(path));
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed));
  return std::holds_alternative<KeyScript>(parsed) ? std::get<KeyScript>(parsed) : KeyScript{};
}

HostCall enter(double seconds) { return {seconds, [](Session& s) { s.controls().typed(Key::character('\r')); }}; }

class TakeOver : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rr_take_over_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { if (!getenv("KEEP")) fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TakeOver, AReplayGoesOnWithThePlayersKeysAndItsRecordingReplaysHeadless) {
  // Taken over at 12 s of the wall at 2x, straight or 1 s after a seek back
  // (the trace is then written again from the keys the game took).
  const struct Case {
    const char* name;
    double seekAt;   // wall seconds, or < 0 for none
    double takenAt;  // the game's time of the take-over, near enough
  } cases[] = {{"straight", -1, 24 / kUnitSeconds}, {"after a seek back", 11, 14 / kUnitSeconds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path winKeys = fs::path(RR_SCENARIO_DIR) / "win.keys";
    RunOptions options;
    options.reads.replayPath = winKeys.string();
    options.reads.speed = 2;
    options.writes.recordPath = (dir_ / "game.keys").string();
    options.writes.tracePath = (dir_ / "window.trace").string();
    double speedAfter = 0;
    bool scriptedAfter = true;
    test::Played run;
    std::vector<HostCall> calls;
    if (c.seekAt >= 0)
      calls.push_back({c.seekAt, [](Session& s) { s.controls().key({"left", Key::scan(pcScan::left)}); }});
    calls.insert(calls.end(), {enter(12),
                                {12.01, [&](Session& s) {
                                   speedAfter = s.speed();
                                   scriptedAfter = s.controls().scripted();
                                 }}});
    // The player's own throttle after the take-over: a jump the replay never made.
    for (int i = 0; i < 12; ++i) calls.push_back(test::key(13 + 0.05 * i, '6'));
    calls.push_back({40, [](Session& s) { s.close(); }});
    Session session(options, run.host);
    run.host.pacer_.actions_ = calls;
    run.host.pacer_.session_ = &session;
    std::ostringstream errors;
    ASSERT_TRUE(session.open(errors)) << errors.str();
    session.play(gameFor(false));
    EXPECT_FALSE(session.takeOver()) << "a run that ended was taken over";
    session.finish(errors);
    EXPECT_EQ(speedAfter, 1);
    EXPECT_FALSE(scriptedAfter);

    // The recording: the replay's keys up to the take-over, then the player's.
    const KeyScript replay = scriptOf(winKeys);
    const KeyScript recorded = scriptOf(dir_ / "game.keys");
    const double takenAt = c.takenAt;
    std::size_t kept = 0;
    while (kept < replay.keys.size() && static_cast<double>(replay.keys[kept].time) <= takenAt) ++kept;
    ASSERT_GT(kept, 3u);
    ASSERT_LT(kept, replay.keys.size());
    ASSERT_EQ(recorded.keys.size(), kept + 12) << readAll(dir_ / "game.keys");
    for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(recorded.keys[i], replay.keys[i]) << "key " << i;
    for (std::size_t i = kept; i < recorded.keys.size(); ++i) {
      EXPECT_EQ(recorded.keys[i].key, Key::character('6'));
      EXPECT_GT(static_cast<double>(recorded.keys[i].time), takenAt);
    }
    ASSERT_TRUE(recorded.stopAt.has_value());

    // Headless, the recording makes the same calls in the same order.
    RunOptions headless;
    headless.reads.keysPath = (dir_ / "game.keys").string();
    headless.writes.tracePath = (dir_ / "headless.trace").string();
    test::TestHost host(false);
    Session again(headless, host);
    ASSERT_TRUE(again.open(errors)) << errors.str();
    again.play(gameFor(false));
    again.finish(errors);
    std::vector<std::string> realTime = callsOf(dir_ / "window.trace");
    std::vector<std::string> replayed = callsOf(dir_ / "headless.trace");
    ASSERT_GT(realTime.size(), 1000u);
    // Closed in real time, the recording's stop line ends it headless.
    EXPECT_EQ(realTime.back(), "end closed");
    EXPECT_EQ(replayed.back(), "end stopped");
    realTime.pop_back();
    replayed.pop_back();
    const auto differ = std::mismatch(replayed.begin(), replayed.end(), realTime.begin(), realTime.end());
    EXPECT_TRUE(differ.first == replayed.end() && differ.second == realTime.end())
        << "call " << (differ.first - replayed.begin()) << " of " << realTime.size() << ": headless "
        << (differ.first == replayed.end() ? "(none)" : *differ.first) << ", real time "
        << (differ.second == realTime.end() ? "(none)" : *differ.second);
  }
}

// A game that notes each key it polls with the game's time.
struct Polled {
  std::int64_t time;
  KeyText key;
};
GameFunction noteKeys(std::vector<Polled>& polled) {
  return [&polled](Platform& p) {
    for (;;) {
      p.clock.waitUntil(p.clock.now() + 96);
      for (KeyText key = p.keyboard.poll(); !key.empty(); key = p.keyboard.poll())
        polled.push_back({static_cast<std::int64_t>(p.clock.now()), key});
    }
  };
}

TEST_F(TakeOver, AfterASeekTheScriptEndsWhereTheSeekLanded) {
  // A key every second of the game's time, to the tone unit.
  std::ofstream(dir_ / "every.keys") << [] {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += std::to_string(i * 583) + " a\n";
    return text;
  }();
  RunOptions options;
  options.reads.replayPath = (dir_ / "every.keys").string();
  struct Case {
    const char* name;
    std::vector<HostCall> calls;
    std::int64_t lastScripted;  // the last scripted key's time
    long delivered;             // scripted keys polled, the run played again included
  };
  auto seekBack = [](double seconds) {
    return HostCall{seconds, [](Session& s) { s.controls().key({"left", Key::scan(pcScan::left)}); }};
  };
  const Case cases[] = {
      // At 30.5 s: the script's keys up to 30 s, then the player's.
      {"straight", {enter(30.5), test::key(32, 'x'), {34, [](Session& s) { s.close(); }}}, 30 * 583, 30},
      // Back to 20.5 s, taken over while the run is played again to there.
      {"while the seek plays the run again",
       {seekBack(30.5), enter(30.5), test::key(32, 'x'), {34, [](Session& s) { s.close(); }}}, 20 * 583, 30 + 20},
      // Back to 20.5 s, watched on for 5 s, then taken over.
      {"after the seek",
       {seekBack(30.5), enter(35.5), test::key(37, 'x'), {39, [](Session& s) { s.close(); }}}, 25 * 583, 30 + 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host(true);
    Session session(options, host);
    host.pacer_.actions_ = c.calls;
    host.pacer_.session_ = &session;
    std::ostringstream errors;
    ASSERT_TRUE(session.open(errors));
    std::vector<Polled> polled;
    session.play(noteKeys(polled));
    ASSERT_FALSE(polled.empty());
    EXPECT_EQ(polled.back().key, "x") << "the player's key did not reach the game";
    std::int64_t lastScripted = -1;
    long scripted = 0;
    for (const Polled& p : polled)
      if (p.key == "a") {
        lastScripted = p.time;  // the last one delivered, after any seek
        ++scripted;
      }
    EXPECT_EQ(lastScripted, c.lastScripted);
    EXPECT_EQ(scripted, c.delivered) << "each key once, and again as the seek plays the run again";
  }
}

TEST_F(TakeOver, TheDemosRiderStopsTyping) {
  RunOptions options;
  options.reads.demo = true;
  options.writes.tracePath = (dir_ / "demo.trace").string();
  test::TestHost host(true);
  Session session(options, host);
  // Taken over between the demo's two title keys: the player gives the
  // second, and no throttle.
  host.pacer_.actions_ = {enter(2.5), test::key(3.5, ' '), {50, [](Session& s) { s.close(); }}};
  host.pacer_.session_ = &session;
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors));
  session.play(gameFor(true));
  session.finish(errors);
  const std::vector<std::string> calls = callsOf(dir_ / "demo.trace");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "poll 32"), 2) << "the title keys";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "poll 54"), 0) << "the rider still set the throttle";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "putXor 181 170 19x20"), 0) << "a landing with no throttle";
}

}  // namespace
}  // namespace rr
