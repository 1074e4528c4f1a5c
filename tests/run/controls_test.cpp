// The player's controls, as every host meets them: what the keys reach the
// game as, the pause and what it shows, the speed steps, mute, and the end of
// a replay's script. The host is the test's own (tests/run/session_fixture.h).
#include "run/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "run/speeds.h"
#include "tests/run/session_fixture.h"

namespace rr {
namespace {

using namespace test;

HostCall typed(double seconds, Key key) {
  return {seconds, [key](Session& s) { s.controls().typed(key); }};
}
HostCall typed(double seconds, char c) { return typed(seconds, Key::character(static_cast<unsigned char>(c))); }
HostCall pressed(double seconds, std::string name, std::optional<Key> key) {
  return {seconds, [name, key](Session& s) { s.controls().key({name, key}); }};
}
const Key kRight = Key::scan(pcScan::right);

TEST(Controls, KeysReachTheGameAsTheBindingsSay) {
  Bindings rebound = defaultBindings();
  rebound.keysFor(Action::throttleUp) = {"x", "right"};
  Bindings swapped = defaultBindings();
  swapped.keysFor(Action::throttleUp) = {"4"};
  swapped.keysFor(Action::throttleDown) = {"6"};
  Bindings pauseOnX = defaultBindings();
  pauseOnX.keysFor(Action::pause) = {"x"};
  const struct {
    const char* name;
    Bindings bindings;
    std::vector<HostCall> calls;
    std::vector<KeyText> polled;  // before the break that ends each case
  } cases[] = {
      {"defaults", defaultBindings(), {typed(0.1, '6'), typed(0.2, '4'), typed(0.3, 'x'), pressed(0.4, "right", kRight)},
       {"6", "4", "x", scanKey(pcScan::right)}},
      // A bound list is the whole set: "6" no longer throttles.
      {"throttle up on x and right", rebound,
       {typed(0.1, '6'), typed(0.2, 'x'), pressed(0.3, "right", kRight), typed(0.4, '4')}, {"6", "6", "4"}},
      {"throttles swapped", swapped, {typed(0.1, '6'), typed(0.2, '4')}, {"4", "6"}},
      // The speed keys are the game's own in a game played by hand.
      {"speed keys in a game by hand", defaultBindings(), {typed(0.1, '+'), typed(0.2, '-')}, {"+", "-"}},
      // A paused game takes no keys; the pause key itself is no key of the game.
      {"paused", defaultBindings(), {typed(0.1, 'p'), typed(0.2, '6'), typed(0.3, 'p'), typed(0.4, '4')}, {"4"}},
      {"pause rebound", pauseOnX, {typed(0.1, 'p'), typed(0.2, 'x'), typed(0.3, '6'), typed(0.4, 'x')}, {"p"}},
      // The break goes through a pause and ends it.
      {"break from a pause", defaultBindings(), {typed(0.1, 'p')}, {}},
      // Full screen and screenshots are the host's; mute is nobody's key.
      {"host actions", defaultBindings(), {pressed(0.1, "f11", {}), pressed(0.2, "ctrl+m", Key::character(13))}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.input.bindings = c.bindings;
    std::vector<HostCall> calls = c.calls;
    calls.push_back(typed(1.0, Key::breakKey()));
    Played run;
    play(run, options, calls, titleWait(1));
    std::vector<KeyText> expected = c.polled;
    expected.push_back("\x03");
    EXPECT_EQ(run.polled, expected);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::win);
  }
}

// Opened, not played: enough for the controls' own state.
struct OpenSession {
  explicit OpenSession(const RunOptions& options) : session(options, host) {
    std::ostringstream errors;
    EXPECT_TRUE(session.open(errors)) << errors.str();
  }
  TestHost host{true};
  Session session;
  Controls& controls() { return session.controls(); }
};

TEST(Controls, ThePauseHintNamesTheKeyThatGoesOn) {
  const struct {
    std::vector<std::string> keys, buttons;
    const char* line;
  } cases[] = {
      {{"p", "pause"}, {"y"}, "PAUSED - P goes on"},
      {{"x"}, {}, "PAUSED - X goes on"},
      {{"pause"}, {}, "PAUSED - Pause goes on"},
      {{"ctrl+x", "p"}, {}, "PAUSED - Ctrl+X goes on"},
      {{"f5"}, {}, "PAUSED - F5 goes on"},
      {{"kp5"}, {}, "PAUSED - Keypad 5 goes on"},
      {{}, {"start"}, "PAUSED - Start goes on"},
      {{}, {}, "PAUSED"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.input.bindings.keysFor(Action::pause) = c.keys;
    options.input.bindings.buttonsFor(Action::pause) = c.buttons;
    OpenSession run(options);
    Controls& controls = run.controls();
    EXPECT_EQ(controls.pausedLine(), "");
    const Handled handled = controls.act(Action::pause);
    EXPECT_TRUE(handled.changed);
    EXPECT_TRUE(controls.paused());
    EXPECT_EQ(controls.pausedLine(), c.line);
    EXPECT_EQ(controls.titleHint(), "paused");
    // The key the hint names is the one that goes on.
    if (!c.keys.empty()) {
      controls.key({c.keys.front(), std::nullopt});
      EXPECT_FALSE(controls.paused()) << c.line;
    }
  }
}

TEST(Controls, EachReasonToPauseHoldsTheGameUntilItEnds) {
  const struct {
    const char* name;
    bool replay;
    bool pauseOnFocusLoss;
    std::function<void(Controls&)> steps;
    bool paused;
    const char* line;
  } cases[] = {
      {"focus lost", false, true, [](Controls& c) { c.focus(false); }, true, "PAUSED - P goes on"},
      {"focus back", false, true, [](Controls& c) { c.focus(false), c.focus(true); }, false, ""},
      {"focus lost, not by the settings", false, false, [](Controls& c) { c.focus(false); }, false, ""},
      {"focus lost in a replay", true, true, [](Controls& c) { c.focus(false); }, false, ""},
      {"the pause key after a focus pause", false, true, [](Controls& c) { c.focus(false), c.act(Action::pause); },
       false, ""},
      {"the player's pause outlasts the focus", false, true,
       [](Controls& c) { c.act(Action::pause), c.focus(false), c.focus(true); }, true, "PAUSED - P goes on"},
      // A terminal too small to show the picture: paused until it fits again,
      // whatever the pause key says; nothing to show the line on.
      {"too small", false, true, [](Controls& c) { c.fits(false); }, true, ""},
      {"too small, pause key twice", false, true,
       [](Controls& c) { c.fits(false), c.act(Action::pause), c.act(Action::pause); }, true, ""},
      {"large enough again", false, true, [](Controls& c) { c.fits(false), c.fits(true); }, false, ""},
      {"large enough, still paused by the player", false, true,
       [](Controls& c) { c.act(Action::pause), c.fits(false), c.fits(true); }, true, "PAUSED - P goes on"},
      {"a replay pauses too", true, true, [](Controls& c) { c.act(Action::pause); }, true, "PAUSED - P goes on"},
  };
  const std::string replay = (std::filesystem::temp_directory_path() /
                              ("rr-controls-" + std::to_string(::getpid()) + ".keys")).string();
  std::ofstream(replay) << "100 x\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.input.pauseOnFocusLoss = c.pauseOnFocusLoss;
    if (c.replay) options.reads.replayPath = replay;
    OpenSession run(options);
    c.steps(run.controls());
    EXPECT_EQ(run.controls().paused(), c.paused);
    EXPECT_EQ(run.session.paused(), c.paused);
    EXPECT_EQ(run.controls().pausedLine(), c.line);
    EXPECT_EQ(run.controls().soundOn(), !c.paused);
  }
  std::filesystem::remove(replay);
}

TEST(Controls, SpeedsAreOneRow) {
  EXPECT_EQ(speedChoices(), "0.5, 1, 2, 4 or 8");
  const struct {
    const char* text;
    std::optional<double> speed;
  } named[] = {{"0.5", 0.5}, {"1/2", 0.5}, {"1", 1}, {"2x", 2}, {"4", 4}, {"8", 8},
               {"3", {}},    {"16", {}},   {"", {}}, {"-1", {}}, {"1e9", {}}, {"0", {}}};
  for (const auto& c : named) EXPECT_EQ(speedNamed(c.text), c.speed) << c.text;
  for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
    EXPECT_EQ(fasterSpeed(kSpeeds[i]), kSpeeds[std::min(i + 1, kSpeeds.size() - 1)]);
    EXPECT_EQ(slowerSpeed(kSpeeds[i]), kSpeeds[i == 0 ? 0 : i - 1]);
  }
}

TEST(Controls, TheSpeedKeysStepAReplayOrTheDemoAndSilenceIt) {
  RunOptions options;
  options.reads.demo = true;
  OpenSession run(options);
  Controls& controls = run.controls();
  const struct {
    KeyPress press;
    double speed;
    const char* said;
  } steps[] = {
      {{"plus", Key::character('+')}, 2, "speed 2x"}, {{"=", {}}, 4, "speed 4x"},
      {{"plus", {}}, 8, "speed 8x"},                  {{"plus", {}}, 8, "speed 8x"},
      {{"-", {}}, 4, "speed 4x"},                     {{"-", {}}, 2, "speed 2x"},
      {{"-", {}}, 1, "speed 1x"},                     {{"-", {}}, 0.5, "speed 0.5x"},
      {{"-", {}}, 0.5, "speed 0.5x"},
  };
  for (const auto& step : steps) {
    const Handled handled = controls.key(step.press);
    EXPECT_TRUE(handled.taken);
    EXPECT_EQ(run.session.speed(), step.speed);
    EXPECT_EQ(handled.said, step.said);
    EXPECT_EQ(controls.soundOn(), step.speed == 1);
    EXPECT_EQ(controls.titleHint(), step.speed == 1 ? "" : step.said);
  }
}

TEST(Controls, MuteIsThePlayersOwnSwitch) {
  RunOptions options;
  OpenSession run(options);
  Controls& controls = run.controls();
  EXPECT_TRUE(controls.soundOn());
  EXPECT_EQ(controls.key({"ctrl+m", Key::character(13)}).said, "sound off");
  EXPECT_FALSE(controls.soundOn());
  controls.act(Action::pause);
  EXPECT_EQ(controls.act(Action::mute).said, "sound on");
  EXPECT_FALSE(controls.soundOn());  // still paused
  controls.act(Action::pause);
  EXPECT_TRUE(controls.soundOn());
  options.show.mute = true;  // --mute, or the settings' mute
  OpenSession muted(options);
  EXPECT_FALSE(muted.controls().soundOn());
  muted.controls().setSoundDevice(false);
  EXPECT_EQ(muted.controls().act(Action::mute).said, "there is no sound device");
}

// A replay whose script has no stop line ends where its last key has been
// played and the game waits for another, as a headless run of the same script
// does; either way a line says the script is over.
TEST(Controls, AReplayEndsWithItsScript) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("rr-replay-end-" + std::to_string(::getpid()) + ".keys")).string();
  const struct {
    const char* name;
    const char* script;
    bool realTime;
    std::vector<KeyText> polled;
  } cases[] = {
      {"no stop line, real time", "100 a\n200 b\n", true, {"a", "b"}},
      {"no stop line, headless", "100 a\n200 b\n", false, {"a", "b"}},
      {"a stop line", "100 a\n200 b\n5000 stop\n", true, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path) << c.script;
    RunOptions options;
    options.reads.replayPath = path;
    Played run;
    run.host.realTime_ = c.realTime;
    play(run, options, {}, titleWait(1));
    EXPECT_EQ(run.polled, c.polled);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::stopped);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "ramp-rider: the replay's key script is over\n");
    // Stopped by the script, not by the test host giving up.
    if (c.realTime) {
      EXPECT_LT(run.host.pacer_.wall_, SimulatedPacer::kGiveUpUnits);
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace rr
