// The core through a frontend of our own: the frontend's contract, pictures
// and sound against the same game headless, and save states.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/hosts/libretro/frontend.h"
#include "tests/hosts/libretro/headless_run.h"

namespace rr::test {
namespace {

const std::string kScenarios = RR_SCENARIO_DIR;
constexpr std::uint16_t bit(unsigned id) { return static_cast<std::uint16_t>(1u << id); }

bool coreStarted = false;

class CoreTest : public ::testing::Test {
 protected:
  Frontend& core = (coreStarted = true, Frontend::get());
  void TearDown() override { core.unload(); }
};

// As a frontend does when it quits: retro_deinit ends the core's thread
// before the process exits.
class CoreQuits : public ::testing::Environment {
  void TearDown() override {
    if (coreStarted) Frontend::get().deinit();
  }
};
[[maybe_unused]] const auto* const kCoreQuits = ::testing::AddGlobalTestEnvironment(new CoreQuits);

TEST_F(CoreTest, DeclaresThePictureTimeSoundAndPad) {
  ASSERT_TRUE(core.load(nullptr));
  EXPECT_EQ(core.av.geometry.base_width, 320u);
  EXPECT_EQ(core.av.geometry.base_height, 200u);
  EXPECT_FLOAT_EQ(core.av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_EQ(core.av.timing.fps, 60.0);
  EXPECT_EQ(core.av.timing.sample_rate, 48000.0);
  std::vector<unsigned> named;
  for (const auto& d : core.descriptors) named.push_back(d.id);
  for (unsigned id : {RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_L,
                      RETRO_DEVICE_ID_JOYPAD_R, RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_START,
                      RETRO_DEVICE_ID_JOYPAD_SELECT})
    EXPECT_NE(std::find(named.begin(), named.end(), id), named.end()) << id;
  // The title waits for a key: after its first picture every frame is a duplicate,
  // and every frame brings exactly its 800 samples.
  core.run(60);
  EXPECT_EQ(core.duplicates, 59);
  EXPECT_EQ(core.sound.size(), 60u * 800);
  EXPECT_TRUE(core.stereoEqual);
  EXPECT_EQ(core.width, 320u);
}

// A refused key script is logged with the program's name once a line.
TEST_F(CoreTest, ARefusedScriptIsLoggedWithOnePrefix) {
  const std::string bad = ::testing::TempDir() + "bad.keys";
  std::ofstream(bad) << "0 nokey\n";
  EXPECT_FALSE(core.load(bad.c_str()));
  ASSERT_FALSE(core.log.empty());
  EXPECT_EQ(core.log.back().rfind("ramp-rider: " + bad + ":1: ", 0), 0u) << core.log.back();
  for (const std::string& line : core.log) EXPECT_EQ(line.find("ramp-rider: ramp-rider:"), std::string::npos) << line;
}

struct Moment {
  const char* name;
  const char* script;  // "" for the demo
  std::uint64_t frame;
};

// A picture at a frame is the headless screenshot of the moment that frame ends.
TEST_F(CoreTest, PicturesAreTheHeadlessScreenshotsOfTheSameMoments) {
  const Moment moments[] = {
      {"first title", "win", 30},          {"second title", "win", 150},       {"riding", "win", 302},
      {"mid-flight", "landing_too_long", 442}, {"crash", "landing_too_long", 495}, {"the win", "win", 12400},
      {"demo riding", "", 900},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    const std::string script = *m.script ? kScenarios + "/" + m.script + ".keys" : "";
    ASSERT_TRUE(core.load(script.empty() ? nullptr : script.c_str(), script.empty()));
    core.run(static_cast<int>(m.frame));
    HeadlessRun headless;
    runHeadless(headless, script, static_cast<std::int64_t>(std::floor(frameUnits(m.frame))));
    EXPECT_TRUE(core.picture == xrgb(headless.last));
    core.unload();
  }
}

// A key script as content plays the game headless plays: the same picture at
// the end of every frame, and the native renderer's samples for its schedule.
TEST_F(CoreTest, KeyScriptContentPlaysAsHeadlessFrameForFrame) {
  const std::string script = kScenarios + "/win.keys";
  ASSERT_TRUE(core.load(script.c_str()));
  int frames = 0;
  for (; frames < 14000 && !core.shutdownAsked; ++frames) core.run(1);
  ASSERT_TRUE(core.shutdownAsked) << "the script's game should end in a win";
  HeadlessRun headless;
  runHeadless(headless, script, VirtualClock::kDefaultStopAt);
  int differ = 0;
  for (int f = 1; f <= frames; ++f)
    if (core.hashes[f - 1] != headless.pictureAt(f) && differ++ < 5) ADD_FAILURE() << "picture of frame " << f;
  EXPECT_EQ(differ, 0);
  // The core's sound runs a frame behind its pictures.
  const auto native = headless.samples(core.sound.size() - 800);
  EXPECT_TRUE(std::equal(native.begin(), native.end(), core.sound.begin() + 800));
  EXPECT_TRUE(std::all_of(core.sound.begin(), core.sound.begin() + 800, [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(std::any_of(native.begin(), native.end(), [](std::int16_t s) { return s != 0; }));
}

void playFrames(Frontend& core, int from, int to, std::uint16_t (*pad)(int)) {
  for (int f = from; f < to; ++f) core.run(1, pad ? pad(f) : 0);
}

// Save, run on, load, run on again: the same pictures, sound and state both
// times, at moments across a whole game (the demo's win included).
TEST_F(CoreTest, LoadingAStatePlaysOnExactlyAsBefore) {
  struct Game {
    const char* name;
    bool demo;
    std::uint16_t (*pad)(int);
    int frames;
    std::vector<int> saves;
  };
  const Game games[] = {
      {"player", false, playerPad, 1500, {0, 5, 120, 200, 430, 905, 1300}},
      {"demo", true, nullptr, 12900, {1, 2500, 7000, 12350}},
  };
  constexpr int kOn = 150;
  for (const Game& game : games) {
    SCOPED_TRACE(game.name);
    ASSERT_TRUE(core.load(nullptr, game.demo));
    std::vector<std::vector<std::uint8_t>> states;
    for (int f = 0; f < game.frames; ++f) {
      if (std::find(game.saves.begin(), game.saves.end(), f) != game.saves.end()) states.push_back(core.save());
      core.run(1, game.pad ? game.pad(f) : 0);
    }
    const auto hashes = core.hashes;
    const auto sound = core.sound;
    for (std::size_t i = 0; i < game.saves.size(); ++i) {
      const int at = game.saves[i];
      SCOPED_TRACE(at);
      ASSERT_FALSE(states[i].empty());
      ASSERT_TRUE(core.restore(states[i]));
      EXPECT_EQ(core.save(), states[i]);
      core.hashes.clear();
      core.sound.clear();
      playFrames(core, at, at + kOn, game.pad);
      EXPECT_TRUE(std::equal(core.hashes.begin(), core.hashes.end(), hashes.begin() + at));
      EXPECT_TRUE(std::equal(core.sound.begin(), core.sound.end(), sound.begin() + 800 * at));
    }
    core.unload();
  }
}

// A state loads into a core started afresh, and a state from elsewhere is refused.
TEST_F(CoreTest, StatesTravelBetweenSessionsButNotBetweenScripts) {
  ASSERT_TRUE(core.load(nullptr));
  playFrames(core, 0, 600, playerPad);
  const auto state = core.save();
  playFrames(core, 600, 700, playerPad);
  const auto later = core.hashes.back();
  core.unload();
  ASSERT_TRUE(core.load(nullptr));
  ASSERT_TRUE(core.restore(state));
  playFrames(core, 600, 700, playerPad);
  EXPECT_EQ(core.hashes.back(), later);
  core.unload();

  const std::string script = kScenarios + "/win.keys";
  ASSERT_TRUE(core.load(script.c_str()));
  EXPECT_FALSE(core.restore(state));
  auto damaged = state;
  damaged[0] ^= 1;
  EXPECT_FALSE(core.restore(damaged));
}

// The keyboard types as the pad does: a space on the titles, 6 to speed up.
TEST_F(CoreTest, TypedKeysPlayAsThePadDoes) {
  ASSERT_TRUE(core.load(nullptr));
  playFrames(core, 0, 300, [](int f) -> std::uint16_t {
    if (f == 10 || f == 100) return bit(RETRO_DEVICE_ID_JOYPAD_A);
    return f >= 150 && f < 160 && f % 2 == 0 ? bit(RETRO_DEVICE_ID_JOYPAD_R) : 0;
  });
  const auto byPad = core.hashes;
  core.unload();
  ASSERT_TRUE(core.load(nullptr));
  for (int f = 0; f < 300; ++f) {
    if (f == 10 || f == 100) core.type(RETROK_SPACE, ' ');
    if (f >= 150 && f < 160 && f % 2 == 0) core.type(RETROK_6, '6');
    core.run(1);
  }
  EXPECT_EQ(core.hashes, byPad);
  EXPECT_NE(core.hashes[50], core.hashes[299]);
}

// Select with Start, as Ctrl+C, breaks into the game; the report stays until a key.
TEST_F(CoreTest, SelectWithStartBreaksTheGame) {
  ASSERT_TRUE(core.load(nullptr));
  playFrames(core, 0, 200, playerPad);
  core.run(1, bit(RETRO_DEVICE_ID_JOYPAD_SELECT));
  core.run(1, bit(RETRO_DEVICE_ID_JOYPAD_SELECT) | bit(RETRO_DEVICE_ID_JOYPAD_START));
  core.run(30);
  EXPECT_FALSE(core.shutdownAsked) << "the break's report is held on screen";
  core.run(1, bit(RETRO_DEVICE_ID_JOYPAD_A));
  core.run(5);
  EXPECT_TRUE(core.shutdownAsked);
}

// The bytes this process has read so far (every read(), from disk or not).
std::uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string field;
  std::uint64_t value = 0;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return 0;
}

bool logSays(const Frontend& core, const std::string& text) {
  for (const std::string& line : core.log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Content that is no key script is refused before a byte of it is read, with
// a line in the frontend's log, and no exception leaves the core.
TEST_F(CoreTest, ContentThatIsNoKeyScriptIsRefusedBeforeReading) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rr-core-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "some.keys");
  const std::filesystem::path huge = dir / "huge.keys";
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);  // 1 GiB, sparse
  struct Case {
    std::filesystem::path content;
    const char* says;
  };
  for (const Case& c : {Case{dir / "some.keys", "Is a directory"}, Case{huge, "larger than 16 MiB"}}) {
    SCOPED_TRACE(c.content);
    const std::uint64_t before = bytesRead();
    EXPECT_FALSE(core.load(c.content.c_str()));
    EXPECT_LT(bytesRead() - before, 1u << 20);
    EXPECT_TRUE(logSays(core, c.says)) << (core.log.empty() ? "(no log)" : core.log.back());
  }
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(core.load(nullptr));  // the core is still whole
}

// A state in the documented layout that claims more frames than the longest
// run is refused at once, with a message, and the run goes on as it was.
TEST_F(CoreTest, AStateClaimingTooManyFramesIsRefusedAtOnce) {
  ASSERT_TRUE(core.load(nullptr));
  playFrames(core, 0, 200, playerPad);
  const auto before = core.save();
  auto state = before;
  ASSERT_FALSE(state.empty());
  const std::uint64_t frames = 1'000'000'000'000;
  for (int i = 0; i < 8; ++i) state[12 + i] = static_cast<std::uint8_t>(frames >> (8 * i));
  std::fill(state.begin() + 32, state.begin() + 40, 0);  // and no keys
  std::fill(state.begin() + 40, state.end(), 0);
  EXPECT_FALSE(core.restore(state));
  EXPECT_TRUE(logSays(core, "1000000000000 frames, more than a state may hold")) << (core.log.empty() ? "" : core.log.back());
  EXPECT_EQ(core.save(), before);
}

}  // namespace
}  // namespace rr::test
