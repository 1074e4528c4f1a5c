// Seeking in a replay or the demo plays the run again on a fresh machine up
// to the new time: from there the pictures and the sound must be exactly those
// of the run watched straight through.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run/game_entry.h"
#include "tests/run/session_fixture.h"

namespace rr {
namespace {

using test::HostCall;

struct Shown {
  double gameTime;
  std::uint64_t raster;  // a hash of it: a replay shows many pictures
};

std::uint64_t hashOf(const Raster& raster) {
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint8_t pixel : raster) hash = (hash ^ pixel) * 1099511628211u;
  return hash;
}
using Tone = std::tuple<double, int, int>;  // start, divisor, units

class WatchingHost : public test::TestHost, private ToneSink {
 public:
  WatchingHost() : TestHost(true) {}
  void showPicture(const Raster& raster, std::uint64_t, double gameTime) override {
    shown.push_back({gameTime, hashOf(raster)});
  }
  ToneSink* toneSink() override { return this; }
  void play(double start, int divisor, int units) override { tones.emplace_back(start, divisor, units); }
  void silence(double) override {}

  std::vector<Shown> shown;
  std::vector<Tone> tones;
};

// A seek as the player makes it (an arrow key), noting where it lands.
struct Seek {
  double seconds;  // on the wall clock
  std::vector<int> directions;
};

struct Watched {
  WatchingHost host;
  std::vector<std::int64_t> targets;
  std::vector<std::size_t> shownBefore;  // pictures shown before each seek
};

// The demo goes on until closed; a run that jumped ahead closes first, so the
// straight one always has the pictures to compare with.
void watch(Watched& run, const RunOptions& options, const std::vector<Seek>& seeks, double closeAt) {
  Session session(options, run.host);
  for (const Seek& seek : seeks)
    run.host.pacer_.actions_.push_back({seek.seconds, [&run, seek](Session& s) {
      auto from = static_cast<std::int64_t>(s.gameTime());
      run.shownBefore.push_back(run.host.shown.size());
      for (int direction : seek.directions) {
        s.controls().key({direction < 0 ? "left" : "right", Key::scan(direction < 0 ? pcScan::left : pcScan::right)});
        from += direction * Session::kSeekUnits;
      }
      run.targets.push_back(from);
    }});
  run.host.pacer_.actions_.push_back({closeAt, [](Session& s) { s.close(); }});
  run.host.pacer_.session_ = &session;
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors)) << errors.str();
  session.play(gameFor(options.reads.demo));
  session.finish(errors);
}

TEST(Seek, LandsOnTheStateOfTheRunWatchedStraightToThere) {
  RunOptions replay;
  replay.reads.replayPath = std::string(RR_SCENARIO_DIR) + "/win.keys";
  const std::int64_t lastKey = 109696;  // win.keys's last key
  RunOptions demo;
  demo.reads.demo = true;
  const struct Case {
    const char* name;
    RunOptions options;
    Seek seek;
    std::int64_t clampedTo;  // -1: where the keys say
  } cases[] = {
      {"forward", replay, {5, {+1}}, -1},
      {"forward twice and back", replay, {20, {+1, +1, -1}}, -1},
      {"back", replay, {40, {-1}}, -1},
      {"back past the start", replay, {3, {-1}}, 0},
      {"forward past the last key", replay, {185, {+1}}, lastKey},
      {"forward in the demo", demo, {10, {+1}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watched straight, seeking;
    watch(straight, c.options, {}, 240);
    watch(seeking, c.options, {c.seek}, 200);
    ASSERT_EQ(seeking.targets.size(), 1u);
    const std::int64_t target = c.clampedTo >= 0 ? c.clampedTo : seeking.targets[0];
    ASSERT_GT(seeking.host.shown.size(), seeking.shownBefore[0]) << "nothing shown after the seek";

    // The first picture after the seek is the game as it waits past the
    // target, as the straight run showed it at that moment.
    const Shown& landed = seeking.host.shown[seeking.shownBefore[0]];
    EXPECT_LE(landed.gameTime, static_cast<double>(target));
    EXPECT_GT(landed.gameTime, static_cast<double>(target) - 200) << "landed short of the target";
    const auto& all = straight.host.shown;
    const auto at = std::upper_bound(all.begin(), all.end(), landed.gameTime,
                                     [](double t, const Shown& s) { return t < s.gameTime; });
    ASSERT_NE(at, all.begin());
    EXPECT_TRUE(std::prev(at)->raster == landed.raster) << "another picture at " << landed.gameTime;

    // And from there on, picture for picture.
    const auto after = static_cast<std::size_t>(at - all.begin());
    const std::size_t compared = std::min<std::size_t>(200, seeking.host.shown.size() - seeking.shownBefore[0] - 1);
    ASSERT_GE(all.size() - after, compared);
    for (std::size_t i = 0; i < compared; ++i) {
      const Shown& a = seeking.host.shown[seeking.shownBefore[0] + 1 + i];
      const Shown& b = all[after + i];
      ASSERT_EQ(a.gameTime, b.gameTime) << "picture " << i << " after the seek";
      ASSERT_TRUE(a.raster == b.raster) << "picture " << i << " after the seek";
    }

    // The sound too: every tone from the landing on.
    auto from = [&](const std::vector<Tone>& tones) {
      std::vector<Tone> kept;
      for (const Tone& tone : tones)
        if (std::get<0>(tone) >= landed.gameTime && kept.size() < 100) kept.push_back(tone);
      return kept;
    };
    // The run before the seek may have scheduled some of these times too.
    const std::vector<Tone> straightTones = from(straight.host.tones);
    const std::vector<Tone> seekingTones = from(seeking.host.tones);
    EXPECT_FALSE(straightTones.empty());
    EXPECT_TRUE(std::search(seekingTones.begin(), seekingTones.end(), straightTones.begin(),
                            straightTones.begin() + static_cast<std::ptrdiff_t>(straightTones.size() / 2)) !=
                seekingTones.end());
  }
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A trace and a recording written while the player seeks hold the run as
// if it had been watched straight through: a headless run's bytes.
TEST(Seek, TheTraceAndTheRecordingHoldTheRunAsWatchedStraightThrough) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("rr-seek-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string win = std::string(RR_SCENARIO_DIR) + "/win.keys";
  const struct Case {
    const char* name;
    bool demo;
    std::vector<Seek> seeks;
  } cases[] = {
      {"forward", false, {{5, {+1}}}},
      {"back and forward again", false, {{40, {-1, -1}}, {60, {+1}}}},
      {"forward past the last key", false, {{185, {+1}}}},
      {"the demo, forward twice", true, {{10, {+1}}, {30, {+1, +1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto optionsTo = [&](const std::string& name) {
      RunOptions options;
      options.reads.demo = c.demo;
      if (!c.demo) options.reads.replayPath = win;
      options.writes.tracePath = (dir / (name + ".trace")).string();
      options.writes.recordPath = (dir / (name + ".keys")).string();
      return options;
    };
    Watched seeking;
    watch(seeking, optionsTo("seeking"), c.seeks, 1000);  // the run ends by itself first
    ASSERT_EQ(seeking.targets.size(), c.seeks.size());

    Watched headless;
    headless.host.realTime_ = false;
    RunOptions straight = optionsTo("straight");
    straight.reads.replayPath.clear();
    if (!c.demo) straight.reads.keysPath = win;
    watch(headless, straight, {}, 1000);
    const std::string trace = readWhole(dir / "straight.trace");
    ASSERT_NE(trace.find(" end win\n"), std::string::npos);
    EXPECT_EQ(readWhole(dir / "seeking.trace"), trace);
    EXPECT_EQ(readWhole(dir / "seeking.keys"), readWhole(dir / "straight.keys"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rr
