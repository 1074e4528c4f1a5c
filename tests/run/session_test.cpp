// The rules every host shares, on a host of the test's own
// (tests/run/session_fixture.h).
#include "run/session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/errors.h"
#include "run/game_entry.h"
#include "tests/run/session_fixture.h"

namespace rr {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Plays small made-up games in a Session against a simulated host and checks what comes out: the
// outcome, the exit status, the messages, the keys the game saw, the pictures and the tones. A
// session is opened, played and then finished, either by the fixture's play() or by the test
// itself where it needs an observer, a signal or a refused start. The host's scripted actions run
// inside the pacer's sleeps, which stop exactly at each action's time, so wall times can be
// compared closely. A host without real time gives no pacer, and its run is headless.
TEST(Session, ThreeBreaksWithinASecondLeaveAtOnce) {
  const struct {
    const char* name;
    // The limit runs from the first press to the third and includes the full second: 2.0 - 1.0
    // still closes the run, while 2.01 - 1.0 leaves it to the game.
    std::vector<double> presses;
    Outcome::Kind kind;
  } cases[] = {
      {"within a second", {1.0, 1.3, 1.6}, Outcome::Kind::closed},
      {"exactly a second", {1.0, 1.5, 2.0}, Outcome::Kind::closed},
      {"a little over a second", {1.0, 1.5, 2.01}, Outcome::Kind::win},
      {"two, then a late one", {1.0, 1.2, 3.0}, Outcome::Kind::win},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HostCall> actions;
    for (double t : c.presses) actions.push_back(pressBreak(t));
    Played run;
    play(run, {}, actions, titleWait(3));
    EXPECT_EQ(run.outcome.kind, c.kind);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");  // a burst leaves silently, as closing does
    // In a burst the third break closes the run before the game polls it, so the game has seen
    // two; otherwise it reads all three and goes on to its win.
    EXPECT_EQ(run.polled.size(), c.kind == Outcome::Kind::closed ? 2u : 3u);
  }
}

// Gives each test an empty folder and removes it with all its files afterwards. The process id in
// the name keeps test programs that run side by side out of each other's files.
class SessionFiles : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("rr-session-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is handed to a session.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

// The player types a 6 and later a break, in three kinds of run. Only plain play lets the 6
// through; a replay gives its own x and the demo its own space instead. The break reaches the game
// in all three, and the title wait then ends in a win.
TEST_F(SessionFiles, ReplayAndDemoIgnoreThePlayersKeysButNotTheBreak) {
  // Its second key keeps the replay going past the player's break.
  const std::string replay = write("replay.keys", "1000 x\n3000 y\n");
  const struct {
    const char* name;
    bool demo;
    std::string replayPath;
    std::vector<KeyText> polled;
  } cases[] = {
      {"play", false, "", {"6", "\x03"}},
      {"replay", false, replay, {"x", "\x03"}},
      {"demo", true, "", {" ", "\x03"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.reads.demo = c.demo;
    options.reads.replayPath = c.replayPath;
    Played run;
    // The scripted key comes at 1000 units (about 1.7 s); the player's at 0.5 s.
    play(run, options, {key(0.5, '6'), pressBreak(2.5)}, titleWait(1));
    // The order matters too: the player's break at 2.5 s is about 1450 units, after the replay's x
    // at 1000 and before its y at 3000, so y is never polled.
    EXPECT_EQ(run.polled, c.polled);
    EXPECT_EQ(run.outcome.kind, Outcome::Kind::win);
  }
}

// Puts a line on the screen and starts a tone before handing over to `end`, so that each ending
// comes from a game that has already drawn and sounded something.
void drawThen(Platform& p, const std::function<void(Platform&)>& end) {
  p.screen.setGraphicsMode();
  p.screen.line(0, 100, 319, 100, 2);
  p.speaker.tone(100, 1);
  end(p);
}

// A fatal error or a break leaves a message, and the run then waits with a hint until a key,
// another break or a close comes; a win has nothing to hold. The fatal cases ask for a tone of 10
// Hz, which the speaker refuses. The two breaks are 4 s apart, so the second answers the hint.
TEST(Session, AReportStaysOnScreenUntilAKey) {
  const struct {
    const char* name;
    std::function<void(Platform&)> end;
    std::vector<HostCall> actions;
    bool held;
    int status;
    const char* said;
  } cases[] = {
      {"fatal error, then a key", [](Platform& p) { p.speaker.tone(10, 1); }, {key(5.0, 'x')}, true, 1,
       "ramp-rider: Illegal function call at address 0C4A:2204\n"},
      {"break, then the break again", [](Platform& p) { for (;;) p.speaker.tone(100, 1); },
       {pressBreak(1.0), pressBreak(5.0)}, true, 0, "ramp-rider: *Break*\n"},
      {"fatal error, then closed", [](Platform& p) { p.speaker.tone(10, 1); },
       {{5.0, [](Session& s) { s.close(); }}}, true, 1, "ramp-rider: Illegal function call at address 0C4A:2204\n"},
      {"win: nothing held", [](Platform& p) { endProgram(p); }, {key(5.0, 'x')}, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Played run;
    play(run, {}, c.actions, [&](Platform& p, std::vector<KeyText>&) { drawThen(p, c.end); });
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.said);
    EXPECT_EQ(run.host.hint, c.held ? "Press a key to leave" : "");
    if (c.held) {
      // The hold began before the action at 5 s, so that action is what released it.
      EXPECT_LT(run.host.heldAt, 5.0 / kUnitSeconds);
      // Exact equality holds because the pacer cuts its sleep to the action's own time, worked out
      // by the same division as here.
      EXPECT_EQ(run.host.endedAt, 5.0 / kUnitSeconds);  // ended by the last action, not before
    } else {
      // A win must not wait for the scripted key at 5 s.
      EXPECT_LT(run.host.endedAt, 5.0 / kUnitSeconds);
    }
    ASSERT_FALSE(run.host.generations.empty());  // the final picture was shown
  }
}

// The same refused tone as above still gives status 1, but without a pacer there is no hint and no
// wait for a key that nobody would press.
TEST(Session, HeadlessNeverHoldsAReport) {
  Played run;
  // This has to come before play(), which builds the session on this host.
  run.host.realTime_ = false;
  play(run, {}, {}, [](Platform& p, std::vector<KeyText>&) { drawThen(p, [](Platform& q) { q.speaker.tone(10, 1); }); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.host.hint, "");
}

// What an observer (a video exporter) gets: every picture and the whole
// tone schedule, beside the host, which gets the same.
struct Watcher : RunObserver, ToneSink {
  // The game time is kept beside the generation, so a test can tell at which point of the tone
  // schedule a picture was shown.
  void showPicture(const Raster&, std::uint64_t generation, double gameTime) override {
    pictures.push_back({generation, gameTime});
  }
  ToneSink* toneSink() override { return this; }
  // Tones and silences go into one list as text, so comparing two watchers checks the kind, the
  // values and the order of the calls at once.
  void play(double start, int divisor, int units) override {
    tones.push_back("play " + std::to_string(start) + " " + std::to_string(divisor) + " " + std::to_string(units));
  }
  void silence(double at) override { tones.push_back("silence " + std::to_string(at)); }
  std::vector<std::pair<std::uint64_t, double>> pictures;
  std::vector<std::string> tones;
};

// A headless host that hands its tones to a Watcher of its own. Its pictures still go to
// TestHost's `generations`, so `watcher.pictures` stays empty and tests must not compare against
// it.
struct WatchedHost : TestHost, ToneSink {
  WatchedHost() : TestHost(false) {}
  ToneSink* toneSink() override { return &watcher; }
  void play(double, int, int) override {}
  void silence(double) override {}
  Watcher watcher;
};

TEST(Session, AnObserverSeesThePicturesAndTheTonesTheHostGets) {
  WatchedHost host;
  Watcher exporter;
  Session session({}, host);
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors));
  // The observer joins after open() and before play(), so it misses none of the run's pictures or
  // tones.
  session.addObserver(exporter);
  session.play([](Platform& p) {
    p.screen.setGraphicsMode();
    p.speaker.tone(100, 1);
    p.screen.plot(1, 1, 3);
    p.speaker.tone(200, 2);
    endProgram(p);
  });
  EXPECT_EQ(exporter.tones, host.watcher.tones);
  EXPECT_EQ(exporter.tones.size(), 3u) << "two tones and the silence at the end";
  ASSERT_EQ(exporter.pictures.size(), host.generations.size());
  ASSERT_GE(exporter.pictures.size(), 2u);
  EXPECT_EQ(exporter.pictures[0].second, 0);   // before the first tone
  // A tone of one tick lasts 32 units. The second request waits for the first tone to end, and the
  // point drawn in between is shown during that wait, at 32.
  EXPECT_EQ(exporter.pictures[1].second, 32);  // the point, before the second
}

// Answers the last line without its line end, or an empty string when the file is empty or cannot
// be opened.
std::string lastLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Every output is tried, in order, whatever became of the ones before; any
// that fails at the end gives status 2, whatever the ending; a signal gives
// 128 + N.
TEST_F(SessionFiles, OutputsAndExitStatuses) {
  struct Case {
    const char* name;
    std::function<void(Platform&, Session&)> game;
    bool screenshotFails;
    int status;
    const char* endLine;
  };
  // Three endings, each once with a good screenshot path and once with a failing one. The failure
  // turns 0, 1 and 128 + N alike into 2, while the trace still names the real ending. After the
  // signal the game goes on asking for tones, so it is the session that must stop it.
  const Case cases[] = {
      {"win", [](Platform& p, Session&) { endProgram(p); }, false, 0, "end win"},
      {"fatal", [](Platform& p, Session&) { p.speaker.tone(10, 1); }, false, 1, "end fatal \"Illegal function call\""},
      {"signal", [](Platform& p, Session& s) { s.endBySignal(SIGTERM); for (;;) p.speaker.tone(100, 1); }, false,
       128 + SIGTERM, "end closed"},
      {"win, screenshot fails", [](Platform& p, Session&) { endProgram(p); }, true, 2, "end win"},
      {"fatal, screenshot fails", [](Platform& p, Session&) { p.speaker.tone(10, 1); }, true, 2,
       "end fatal \"Illegal function call\""},
      {"signal, screenshot fails", [](Platform& p, Session& s) { s.endBySignal(SIGHUP); for (;;) p.speaker.tone(100, 1); },
       true, 2, "end closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A trace or recording left by the case before would let this one pass without writing its
    // own.
    fs::remove(dir / "trace");
    fs::remove(dir / "game.keys");
    RunOptions options;
    options.writes.tracePath = (dir / "trace").string();
    options.writes.recordPath = (dir / "game.keys").string();
    // /dev/full passes the check at the start and fails at the write.
    options.writes.screenshotPath = c.screenshotFails ? "/dev/full" : (dir / "last.png").string();
    TestHost host(false);
    Session session(options, host);
    std::ostringstream errors;
    ASSERT_TRUE(session.open(errors));
    session.play([&](Platform& p) {
      p.screen.setGraphicsMode();
      c.game(p, session);
    });
    EXPECT_EQ(session.finish(errors), c.status);
    const std::string trace = lastLine(dir / "trace");
    // Drops the first word, the time, from a line such as "64 end win", so that only the ending is
    // compared.
    EXPECT_EQ(trace.substr(trace.find(' ') + 1), c.endLine);
    EXPECT_TRUE(fs::exists(dir / "game.keys")) << "the recording was not kept";
    // A run that ended without the game's own ending closes its recording
    // with a stop line, so that its replay ends there too.
    const std::string recorded = lastLine(dir / "game.keys");
    // The size is tested first because `size() - 5` would wrap round on a shorter line and make
    // substr throw. The std::string makes the comparison go by text and not by pointer.
    EXPECT_EQ(recorded.size() > 5 && recorded.substr(recorded.size() - 5) == " stop", c.endLine == std::string("end closed"))
        << recorded;
    EXPECT_EQ(fs::exists(dir / "last.png"), !c.screenshotFails);
    EXPECT_EQ(errors.str().find("ramp-rider: /dev/full: No space left on device") != std::string::npos,
              c.screenshotFails)
        << errors.str();
    // The next case checks whether this file exists, so it must not find the one from here.
    fs::remove(dir / "last.png");
  }
}

// The trace's calls without their times (a real-time trace shows the wall's).
std::vector<std::string> tracedCalls(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) calls.push_back(line.substr(line.find(' ') + 1));
  return calls;
}

// A replay ends at the game time a headless run of its script ends, with the
// same calls and the same last line: at its stop line, or where its last key
// has been played and the game waits for another (before a stop line still
// to come). Its recording, stopped at the game time it ended, is the same.
TEST_F(SessionFiles, AReplayEndsWhereHeadlessDoes) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"no key left before the stop line", "1000 space\n30000 stop\n"},
      {"no stop line", "1000 space\n"},
      {"the stop line while riding", "1000 space\n1500 space\n1600 6\n2500 stop\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = write("replay.keys", c.script);
    std::vector<std::string> calls[2], recorded[2];
    for (bool realTime : {false, true}) {
      RunOptions options;
      (realTime ? options.reads.replayPath : options.reads.keysPath) = script;
      options.writes.tracePath = (dir / "trace").string();
      options.writes.recordPath = (dir / "game.keys").string();
      TestHost host(realTime);
      Session session(options, host);
      host.pacer_.session_ = &session;
      std::ostringstream errors;
      ASSERT_TRUE(session.open(errors)) << errors.str();
      session.play(gameFor(false));
      session.finish(errors);
      calls[realTime] = tracedCalls(dir / "trace");
      recorded[realTime] = tracedCalls(dir / "game.keys");
      recorded[realTime].push_back(lastLine(dir / "game.keys"));  // with its time
    }
    ASSERT_FALSE(calls[0].empty());
    EXPECT_EQ(calls[0].back(), "end stopped");
    EXPECT_EQ(calls[1], calls[0]);
    EXPECT_EQ(recorded[1], recorded[0]);
  }
}

// Each case has one unusable input or output, and open() must refuse it with a message, so play()
// is never reached. The options come from lambdas called on the spot, which write the files they
// need while the table is being built.
TEST_F(SessionFiles, BadInputStopsBeforeTheRun) {
  const struct {
    const char* name;
    RunOptions options;
    const char* said;
  } cases[] = {
      {"key script", [&] { RunOptions o; o.reads.keysPath = write("bad.keys", "0 nonsense\n"); return o; }(),
       "ramp-rider: " },
      {"replay", [&] { RunOptions o; o.reads.replayPath = (dir / "missing.keys").string(); return o; }(),
       "missing.keys: No such file or directory"},
      {"trace in a missing folder", [&] { RunOptions o; o.writes.tracePath = (dir / "none" / "t").string(); return o; }(),
       "none/t"},
      {"recording over its own replay", [&] {
         RunOptions o;
         o.reads.replayPath = write("game.keys", "0 space\n");
         // The replay file exists and the path is the same on both sides, so the complaint must be
         // about recording over it and name that option.
         o.writes.recordPath = o.reads.replayPath;
         return o;
       }(), "--record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host(false);
    Session session(c.options, host);
    std::ostringstream errors;
    EXPECT_FALSE(session.open(errors));
    // rfind from position 0 only matches at the very start, so the message must begin with the
    // program's name.
    EXPECT_EQ(errors.str().rfind("ramp-rider: ", 0), 0u) << errors.str();
    EXPECT_NE(errors.str().find(c.said), std::string::npos) << errors.str();
  }
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

// Every tone the speaker schedules, with the wall time it was scheduled at.
class ToneHost : public TestHost {
 public:
  // The log keeps a reference to the pacer, which belongs to the base class and is therefore built
  // before it.
  ToneHost() : TestHost(true), log_(pacer_) {}
  ToneSink* toneSink() override { return &log_; }
  struct Entry {
    double start;
    int divisor;
    int units;
    double wall;
  };
  const std::vector<Entry>& tones() const { return log_.entries; }

 private:
  class Log : public ToneSink {
   public:
    explicit Log(SimulatedPacer& pacer) : pacer_(pacer) {}
    // The wall time is read at the moment of the call, so `wall` tells when a tone was requested
    // and `start` where it lies in the game's schedule.
    void play(double start, int divisor, int units) override { entries.push_back({start, divisor, units, pacer_.wall_}); }
    void silence(double) override {}
    std::vector<Entry> entries;

   private:
    SimulatedPacer& pacer_;
  };
  Log log_;
};

// Forty tones of two ticks, then the win; the host's actions on the way.
std::vector<ToneHost::Entry> tonesWith(const std::vector<HostCall>& actions, bool& paused) {
  ToneHost host;
  Session session({}, host);
  host.pacer_.actions_ = actions;
  host.pacer_.session_ = &session;
  std::ostringstream errors;
  EXPECT_TRUE(session.open(errors)) << errors.str();
  session.play([](Platform& p) {
    // Each tone has its own pitch, so a lost or swapped one shows in the divisors. Two ticks are
    // 64 units, so the forty last 2560 units, about 4.4 s.
    for (int i = 0; i < 40; ++i) p.speaker.tone(400 + 10 * i, 2);
    endProgram(p);
  });
  // Read after the game has ended and before finish(), so it tells whether the run was left
  // paused.
  paused = session.paused();
  EXPECT_EQ(session.finish(errors), 0);
  return host.tones();
}

HostCall pauseAt(double seconds, bool on) {
  return {seconds, [on](Session& s) { s.setPaused(on); }};
}

TEST(SessionPause, ThePauseShiftsTheToneScheduleByItsLengthAndNothingElse) {
  bool paused = false;
  const auto plain = tonesWith({}, paused);
  ASSERT_EQ(plain.size(), 40u);
  // Tones start about 0.11 s apart, so the first eight come before 0.8 s and the other 32 move by
  // 2.5 s.
  const double from = 0.8, to = 3.3;  // seconds: a pause in the middle of the tones
  const auto withPause = tonesWith({pauseAt(from, true), pauseAt(to, false)}, paused);
  EXPECT_FALSE(paused);
  ASSERT_EQ(withPause.size(), plain.size());
  int after = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // The same tones at the same times of the game's schedule ...
    EXPECT_EQ(withPause[i].start, plain[i].start) << "tone " << i;
    EXPECT_EQ(withPause[i].divisor, plain[i].divisor);
    EXPECT_EQ(withPause[i].units, plain[i].units);
    // ... each requested when it was, or exactly the pause's length later.
    const bool later = plain[i].wall * kUnitSeconds >= from;
    after += later;
    // Wall times are sums of many sleeps and need a small tolerance; the scheduled starts above
    // must be equal to the bit.
    EXPECT_NEAR(withPause[i].wall - plain[i].wall, later ? (to - from) / kUnitSeconds : 0.0, 1e-6) << "tone " << i;
  }
  // Shows that the pause really fell among the tones; with all of them on one side the loop would
  // check only half of the rule.
  EXPECT_GT(after, 5);
  EXPECT_LT(after, 35);
}

// The speed is set at 0.0, in the first sleep and before any wall time passes, so it holds for the
// whole run. Tone 10 starts at 640 units; at 4x it is requested at wall time 160, and at 0.5x at
// 1280.
TEST(SessionPause, ASpeedMakesTheWaitsShorterAndTheScheduleTheSame) {
  bool paused = false;
  const auto plain = tonesWith({}, paused);
  for (const double speed : {0.5, 2.0, 4.0, 8.0}) {
    const auto fast = tonesWith({{0.0, [speed](Session& s) { s.setSpeed(speed); }}}, paused);
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(fast[i].start, plain[i].start) << speed << "x, tone " << i;
      EXPECT_NEAR(fast[i].wall * speed, plain[i].wall, 1e-6) << speed << "x, tone " << i;
    }
  }
}

// Without a pacer there are no waits to stretch or stop, so both settings are ignored and the
// getters keep answering not paused and speed 1.
TEST(SessionPause, AHeadlessRunHasNoPauseNorSpeed) {
  TestHost host(false);
  Session session({}, host);
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors));
  session.setPaused(true);
  session.setSpeed(4);
  EXPECT_FALSE(session.paused());
  EXPECT_EQ(session.speed(), 1);
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

// A close that comes with a pause (the window loses the focus as a signal
// arrives) shares one wake-up with it: the wait must end then and there,
// not sleep on through the pause.
TEST(SessionPause, ACloseThatComesWithAPauseEndsTheRunAtOnce) {
  ToneHost host;
  Session session({}, host);
  // Both calls come from one action inside one sleep, with the pause first. Nothing is scripted
  // afterwards to lift the pause.
  host.pacer_.actions_ = {{0.8, [](Session& s) {
                             s.setPaused(true);
                             s.close();
                           }}};
  host.pacer_.session_ = &session;
  std::ostringstream errors;
  ASSERT_TRUE(session.open(errors)) << errors.str();
  session.play([](Platform& p) {
    for (int i = 0; i < 40; ++i) p.speaker.tone(400 + 10 * i, 2);
    endProgram(p);
  });
  // The forty tones alone would take about 4.4 s, so a wall time under 1 s shows that the close at
  // 0.8 s ended the run.
  EXPECT_LT(host.pacer_.wall_ * kUnitSeconds, 1.0);
  session.finish(errors);
}

}  // namespace
}  // namespace rr
