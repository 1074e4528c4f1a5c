/*
 * Tests the text form of key scripts in both directions: text parsed into timed keys with an
 * optional stop time, and the keys a game took written back as text. Small tables drive the parser
 * and the token functions directly, while the later tests play scripts through a headless machine
 * or a real-time clock and compare traces, end times and pictures. The recorder tests close the
 * circle: play a script, record it, parse the recording and play that again. The file tests use a
 * temporary folder and check the messages and exit status a user gets. Several tests change
 * process-wide state such as standard input, and put it back before they check results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "game/steps.h"
#include "tests/key_printer.h"
#include "media/key_recorder.h"
#include "media/key_script.h"
#include "media/key_script_file.h"
#include "hosts/headless/host.h"
#include "run/real_clock.h"
#include "tests/test_support.h"

namespace rr {
namespace {

// A parse error is reported without stopping the test, and an empty script comes back, so a table
// loop goes on to its other rows and the caller's own comparison fails as well.
KeyScript parsed(std::string_view text) {
  auto result = parseKeyScript(text);
  if (const auto* error = std::get_if<KeyScriptError>(&result))
    ADD_FAILURE() << text << "\nline " << error->line << ": " << error->reason;
  return std::holds_alternative<KeyScript>(result) ? std::get<KeyScript>(result) : KeyScript{};
}

TEST(KeyScript, ParsesTokensTimesAndComments) {
  // The text mixes in what the parser has to ignore: blank lines, leading spaces, a carriage
  // return before the newline, and comments set off by spaces or a tab.
  const KeyScript script = parsed(
      "# title keys\n0 space\n\n0 enter\r\n  96 6\n96 right   # throttle\n200 f10\t#\n200 break\n300 hash\n"
      "300 ctrl-c\n400 ~\n400 code:1 #ctrl+a\n400 code:255\n500 scan:59\n500 scan:1\n500 code:35\n");
  // Keys at equal times keep the order of their lines. The number forms pick the kind of key:
  // code:1 is a character and scan:1 a scan key, and code:35 gives the same key as hash.
  const std::vector<ScriptedKey> expected = {
      {0, Key::character(' ')},   {0, Key::character(13)},   {96, Key::character('6')}, {96, Key::scan(77)},
      {200, Key::scan(68)},       {200, Key::breakKey()},    {300, Key::character('#')}, {300, Key::character(3)},
      {400, Key::character('~')}, {400, Key::character(1)},  {400, Key::character(255)}, {500, Key::scan(59)},
      {500, Key::scan(1)},        {500, Key::character('#')}};
  EXPECT_EQ(script.keys, expected);
  EXPECT_EQ(script.stopAt, std::nullopt);
}

// The stop may share its time with the last key, as in "7 4" followed by "7 stop", and the last
// line needs no newline. Comments and blank lines may still follow it.
TEST(KeyScript, AStopLineClosesTheScript) {
  const struct {
    const char* text;
    KeyScript script;
  } cases[] = {
      {"0 space\n900 stop\n", {{{0, Key::character(' ')}}, 900}},
      {"0 space\n0 stop\n", {{{0, Key::character(' ')}}, 0}},
      {"5 stop # the end\n\n# nothing more\n   \n", {{}, 5}},
      {"7 4\n7 stop", {{{7, Key::character('4')}}, 7}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.script) << c.text;
}

TEST(KeyScript, MalformedLinesNameTheLineAndTheReason) {
  const struct {
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"0 space\nx 4\n", 2, "time 'x' is not a whole number of units >= 0"},
      {"-1 4\n", 1, "time '-1' is not a whole number of units >= 0"},
      {"10 4\n5 4\n", 2, "time 5 is earlier than the line before (10)"},
      {"10\n", 1, "no key after the time"},
      {"10 4 6\n", 1, "more than one key on the line: '4 6'"},
      {"10 f11\n", 1, "unknown key 'f11'"},
      {"99999999999999999999 4\n", 1, "time '99999999999999999999' is too large"},
      // '#' after whitespace is a comment, so the # key has to be named.
      {"10 #\n", 1, "no key after the time ('#' starts a comment; the # key is 'hash')"},
      {"10 # 4\n", 1, "no key after the time ('#' starts a comment; the # key is 'hash')"},
      {"10 4#\n", 1, "unknown key '4#'"},
      {"10#4 4\n", 1, "time '10#4' is not a whole number of units >= 0"},
      {"10 code:0\n", 1, "'code:0': N must be a whole number from 1 to 255"},
      {"10 code:256\n", 1, "'code:256': N must be a whole number from 1 to 255"},
      {"10 code:\n", 1, "'code:': N must be a whole number from 1 to 255"},
      {"10 code:+5\n", 1, "'code:+5': N must be a whole number from 1 to 255"},
      {"10 code:-1\n", 1, "'code:-1': N must be a whole number from 1 to 255"},
      {"10 code:0001\n", 1, "'code:0001': N must be a whole number from 1 to 255"},
      {"10 scan:x\n", 1, "'scan:x': N must be a whole number from 1 to 255"},
      {"10 scan:0\n", 1, "'scan:0': N must be a whole number from 1 to 255"},
      {"10 code:1x\n", 1, "'code:1x': N must be a whole number from 1 to 255"},
      {"10 CODE:1\n", 1, "unknown key 'CODE:1'"},
      {"10 code 1\n", 1, "more than one key on the line: 'code 1'"},
      {"10 stop\n20 4\n", 2, "nothing but comments may follow the stop line"},
      {"10 stop\n10 stop\n", 2, "nothing but comments may follow the stop line"},
      {"10 4\n5 stop\n", 2, "time 5 is earlier than the line before (10)"},
      {"stop\n", 1, "time 'stop' is not a whole number of units >= 0"},
      {"10 stop now\n", 1, "more than one key on the line: 'stop now'"},
  };
  for (const auto& c : cases) {
    const auto result = parseKeyScript(c.text);
    // The assertion ends the test here because std::get on a result that holds a script would
    // throw.
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(result)) << c.text;
    EXPECT_EQ(std::get<KeyScriptError>(result).line, c.line) << c.text;
    EXPECT_EQ(std::get<KeyScriptError>(result).reason, c.reason) << c.text;
  }
}

// Writing a key as a token and reading it back must give an equal key, or a recording would replay
// something else.
TEST(KeyScript, EveryKeyHasATokenThatGivesItBack) {
  const struct {
    Key key;
    const char* token;
  } named[] = {
      {Key::character('4'), "4"},    {Key::character('~'), "~"},       {Key::character(' '), "space"},
      {Key::character(13), "enter"}, {Key::character(27), "esc"},      {Key::character(9), "tab"},
      {Key::character(8), "backspace"}, {Key::character('#'), "hash"}, {Key::character(3), "ctrl-c"},
      {Key::scan(75), "left"},       {Key::scan(77), "right"},         {Key::scan(72), "up"},
      {Key::scan(80), "down"},       {Key::scan(71), "home"},          {Key::scan(79), "end"},
      {Key::scan(73), "pgup"},       {Key::scan(81), "pgdn"},          {Key::scan(82), "ins"},
      {Key::scan(83), "del"},        {Key::scan(59), "f1"},            {Key::scan(68), "f10"},
      {Key::breakKey(), "break"},    {Key::character(1), "code:1"},    {Key::character(26), "code:26"},
      {Key::character(127), "code:127"}, {Key::character(200), "code:200"}, {Key::scan(1), "scan:1"},
      {Key::scan(76), "scan:76"},    {Key::scan(255), "scan:255"},
  };
  // These rows hold both ways, which fixes the token that is written for the key as well as the
  // one that is read.
  for (const auto& c : named) {
    EXPECT_EQ(tokenForKey(c.key), c.token);
    EXPECT_EQ(keyForToken(c.token), c.key) << c.token;
  }
  // The longer spellings the settings take are read too, and '+' as "plus".
  const struct {
    const char* token;
    Key key;
  } spellings[] = {{"escape", Key::character(27)}, {"pageup", Key::scan(73)}, {"pagedown", Key::scan(81)},
                   {"insert", Key::scan(82)},      {"delete", Key::scan(83)}, {"plus", Key::character('+')},
                   {"kp5", Key::character('5')},   {"kpenter", Key::character(13)}};
  // These are checked in the reading direction only, since writing picks another spelling:
  // character 27 is written as esc, though escape is read as the same key.
  for (const auto& c : spellings) EXPECT_EQ(keyForToken(c.token), c.key) << c.token;
  // The plus sign can be written as itself; only '#' needs a name, because it would start a
  // comment.
  EXPECT_EQ(tokenForKey(Key::character('+')), "+");
  // A key the PC gives the game nothing for is no token.
  for (const char* token : {"pause", "printscreen", "f11", "f12"}) EXPECT_EQ(keyForToken(token), std::nullopt) << token;
  // Every key text there is, and the break however it was taken.
  for (int n = 1; n <= 255; ++n)
    for (const Key key : {Key::character(static_cast<unsigned char>(n)), Key::scan(static_cast<unsigned char>(n))})
      EXPECT_EQ(keyForToken(tokenForKey(key)), key) << tokenForKey(key);
  // How the break was taken is not kept in the text. All three kinds are written as break, which
  // reads back as the plain breakKey().
  EXPECT_EQ(tokenForKey(Key::breakTakenByPoll()), "break");
  EXPECT_EQ(tokenForKey(Key::breakTakenByTone()), "break");
}

// Headless, a stop line ends the run exactly as a time limit does; of the
// two, the earlier holds.
TEST(KeyScript, AStopLineEndsAHeadlessRunLikeTheTimeLimit) {
  // stopLine goes into the script and stopAt is the machine's own limit; endsAt is the smaller of
  // the two.
  const struct {
    std::int64_t stopLine;
    std::int64_t stopAt;
    std::int64_t endsAt;
  } cases[] = {{100, VirtualClock::kDefaultStopAt, 100}, {100, 50, 50}, {50, 100, 50}, {64, 1000, 64}};
  for (const auto& c : cases) {
    // The game has no end of its own, so only the clock can stop it.
    auto game = [](Platform& p) {
      for (;;) p.speaker.tone(40, 1);  // 32 units a tone
    };
    test::Machine withLine(KeyScript{{}, c.stopLine}, c.stopAt);
    EXPECT_EQ(runProgram(withLine.platform, game).kind, Outcome::Kind::stopped);
    EXPECT_EQ(withLine.clock.now(), c.endsAt);
    // The second machine has an empty script and just the earlier time as its limit. Its trace
    // must match line for line.
    test::Machine withLimit({}, c.endsAt);
    runProgram(withLimit.platform, game);
    EXPECT_EQ(withLine.lines(), withLimit.lines());
    // A tone whose wait ends exactly at the stop still starts.
    if (c.endsAt % 32 == 0) {
      // With a stop at 64, tones start at 0, 32 and 64, so the last line is "64 tone 40 32". Stops
      // at 50 and 100 fall inside a tone and skip this check.
      EXPECT_EQ(withLine.lines().back(), std::to_string(c.endsAt) + " tone 40 32");
    }
  }
}

// Ends the waits of a clock that is still waiting long after it should have
// stopped, so that a replay which misses its stop line fails the test instead
// of hanging it.
class Watchdog {
 public:
  // Make it after the clock it watches, in the same scope, so that it is destroyed first: its
  // thread holds a reference to the clock.
  explicit Watchdog(RealClock& clock)
      : thread_([this, &clock] {
          std::unique_lock lock(mutex_);
          // The predicate covers a wake-up without cause and a test that finishes before this
          // thread starts to wait. The result is false only if 30 seconds pass with done_ still
          // unset.
          if (!ended_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
            // Set before the wake, so that the hook finds it set when the clock comes round to
            // wait again.
            expired_ = true;
            clock.wake();
          }
        }) {
    clock.setBeforeWait([this] {
      // The exception is thrown from the clock's hook, because one that left the watchdog's own
      // thread would end the whole program. Its reason is closed, so the test that expects
      // timeLimit fails instead of mistaking this for the stop line.
      if (expired_) throw RunStopped{RunStopped::Why::closed};
    });
  }
  ~Watchdog() {
    {
      // done_ changes under the mutex, so the thread cannot miss the notification between testing
      // the predicate and going to sleep.
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    // The join comes before the members are destroyed, since the thread uses the mutex and the
    // condition variable until it returns.
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  // Atomic because the watchdog thread writes it and the hook reads it without taking the mutex.
  std::atomic<bool> expired_{false};
  // Declared last: members are built in the order of declaration, and the thread uses all of those
  // above as soon as it starts.
  std::thread thread_;
};

// A replay in real time ends at its stop line instead of waiting for keys
// that will never come.
TEST(KeyScript, AStopLineEndsARealTimeReplay) {
  {
    RealClock clock;
    Watchdog watchdog(clock);
    Keyboard keyboard;
    clock.attach(keyboard);
    clock.setScript(KeyScript{test::keys({{2, "6"}}), 6});
    // The key at 2 comes before the stop at 6, so this first wait returns normally with the clock
    // at 2.
    clock.waitForInput();
    EXPECT_EQ(clock.now(), 2);
    EXPECT_EQ(keyboard.poll(), "6");
    try {
      clock.waitForInput();  // a title wait with no key left
      ADD_FAILURE() << "the replay went on past its stop line";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.why, RunStopped::Why::timeLimit);
    }
    // The clock must stand exactly at the stop time, not at the last key's time or somewhat later.
    EXPECT_EQ(clock.now(), 6);
  }
  {
    RealClock clock;
    Watchdog watchdog(clock);
    Platform platform(clock);
    clock.setScript(KeyScript{{}, 20});
    // One second of tone is 32 units, so the starts fall at 0, 16, 20 and 52. The third is due
    // exactly at the stop and still starts, as it does headless.
    const Outcome outcome = runProgram(platform, [](Platform& p) {
      p.speaker.tone(40, 0.5f);  // 16 units: starts at 0
      p.speaker.tone(40, 0.125f);  // starts at 16, ends at 20: still started
      p.speaker.tone(40, 1);       // starts at 20
      p.speaker.tone(40, 1);       // would start at 52: past the stop
    });
    EXPECT_EQ(outcome.kind, Outcome::Kind::stopped);
    // Reaching the stop line counts as a normal end, hence status 0.
    EXPECT_EQ(outcome.exitStatus(), 0);
    EXPECT_EQ(clock.now(), 20);
    EXPECT_EQ(platform.speaker.lastStart(), 20);
  }
}

// Plays a script headless with a recorder on; answers the recording's text.
std::string recordGame(test::Machine& m, Outcome& outcome) {
  KeyRecorder recorder;
  // Attached before the run, so that keys taken right at the start are recorded too.
  recorder.attach(m.platform);
  outcome = runProgram(m.platform, [](Platform& p) { runGame(p); });
  // The outcome becomes the last trace line, so comparing the traces of two runs also compares how
  // they ended.
  m.trace.write("end " + outcome.describe());
  return recorder.text(recordingStopTime(outcome, m.clock.now()));
}

// Keys without a name (Ctrl+A on a title screen, any Ctrl+letter) are
// recorded too, or the replay would run out of step.
TEST(KeyRecorder, RecordsEveryKeyTheGameTookAndItsReplayMakesTheSameCalls) {
  // stopAt limits only the first run. The replay has to find its end from the recorded text.
  const struct {
    const char* name;
    KeyScript script;
    std::int64_t stopAt;
    Outcome::Kind ends;
  } cases[] = {
      {"control keys on the titles, a break in play",
       {test::keys({{0, "code:1"}, {0, "code:26"}, {500, "6"}, {700, "code:17"}, {900, "scan:90"}, {1200, "break"}}),
        std::nullopt},
       5000, Outcome::Kind::breakKey},
      {"a stop line", {test::keys({{0, "code:200"}, {40, "scan:1"}, {300, "6"}, {301, "6"}}), 2000}, 5000,
       Outcome::Kind::stopped},
      {"the time limit", {test::keys({{0, "code:127"}, {40, "scan:255"}, {300, "6"}}), std::nullopt}, 3001,
       Outcome::Kind::stopped},
      {"out of keys on a title", {test::keys({{0, "space"}}), std::nullopt}, 5000, Outcome::Kind::stopped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Machine played(c.script, c.stopAt);
    Outcome outcome{};
    const std::string recording = recordGame(played, outcome);
    ASSERT_EQ(outcome.kind, c.ends) << recording;

    auto parsedBack = parseKeyScript(recording);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsedBack)) << recording;
    const KeyScript& script = std::get<KeyScript>(parsedBack);
    // Every scripted key reached the game, and the recording names each one.
    ASSERT_EQ(script.keys.size(), c.script.keys.size()) << recording;
    // Only the keys are compared here, not their times, because the recording need not repeat the
    // times the script gave them.
    for (std::size_t i = 0; i < script.keys.size(); ++i) EXPECT_EQ(script.keys[i].key, c.script.keys[i].key) << i;
    // A stopped run needs a stop line to end its replay at the same point, written in whole units.
    // A run ended by the break needs none, as the recorded break ends the replay.
    if (c.ends == Outcome::Kind::stopped) {
      EXPECT_EQ(script.stopAt, static_cast<std::int64_t>(played.clock.now())) << recording;
    } else {
      EXPECT_EQ(script.stopAt, std::nullopt) << recording;
    }

    // No limit is passed here, so the recorded keys and stop line have to bring about the same
    // ending.
    test::Machine replayed(script);
    Outcome again{};
    recordGame(replayed, again);
    EXPECT_EQ(replayed.lines(), played.lines());
    // The final picture is compared as well, in case two runs make the same calls but draw
    // differently.
    EXPECT_EQ(replayed.platform.screen.raster(), played.platform.screen.raster());
  }
}

TEST(KeyRecorder, StopsOnlyRunsTheGameDidNotEnd) {
  const struct {
    Outcome::Kind kind;
    std::optional<std::int64_t> stop;
  } cases[] = {{Outcome::Kind::win, std::nullopt},
               {Outcome::Kind::breakKey, std::nullopt},
               {Outcome::Kind::fatal, std::nullopt},
               {Outcome::Kind::stopped, 1234},
               {Outcome::Kind::closed, 1234}};
  // The same time is passed in each row, so the kind of outcome alone decides whether it is kept.
  for (const auto& c : cases) EXPECT_EQ(recordingStopTime(Outcome{c.kind, {}, {}}, 1234.0), c.stop);

  KeyRecorder recorder;
  EXPECT_EQ(recorder.text().find("stop"), std::string::npos);
  // The newlines on both sides make sure that the stop has a line to itself.
  EXPECT_NE(recorder.text(77).find("\n77 stop\n"), std::string::npos);
}

// The process id in the folder's name keeps test processes that run at the same time out of each
// other's files.
class ScriptFiles : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rr-keys-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override {
    // The owner's rights are restored first, since a folder that cannot be written or searched
    // cannot be emptied.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir);
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

TEST_F(ScriptFiles, BadFilesSayWhyWithStatusTwoAndWriteNothing) {
  // One trace path serves all the cases, and it must not exist after any of them: the script has
  // to be refused before the trace is opened.
  const std::string trace = (dir / "trace.txt").string();
  const std::string unreadable = write("locked.keys", "0 space\n");
  ::chmod(unreadable.c_str(), 0);
  struct Case {
    std::string path;
    std::string message;
  };
  // The messages start at the file's name or folder, as the reported text carries the full
  // temporary path. For an error inside a file the line number follows the path, as in
  // "bad.keys:2".
  std::vector<Case> cases = {
      {(dir / "missing.keys").string(), "missing.keys: No such file or directory"},
      {dir.string(), dir.string() + ": Is a directory"},
      {write("plain", "") + "/game.keys", "plain/game.keys: Not a directory"},
      {write("bad.keys", "0 space\n1 nonsense\n"), "bad.keys:2: unknown key 'nonsense'"},
      {write("late.keys", "0 stop\n1 space\n"), "late.keys:2: nothing but comments may follow the stop line"},
      {write("long.keys", "0 " + std::string(2000, 'x') + "\n"), "long.keys:1: line longer than 1024 bytes"},
  };
  // Root can read a file whatever its mode, so for root this case would load instead of failing.
  if (::geteuid() != 0) cases.push_back({unreadable, "locked.keys: Permission denied"});
  for (const auto& c : cases) {
    RunOptions options;
    options.reads.keysPath = c.path;
    options.writes.tracePath = trace;
    std::ostringstream errors;
    EXPECT_EQ(runHeadless(options, [](Platform&) {}, errors), 2);
    const std::string said = errors.str();
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(said.rfind("ramp-rider: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.message + "\n"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(trace));
  }
}

// "--keys -" with standard input closed is a mistake, not an empty script.
TEST_F(ScriptFiles, ClosedStandardInputIsAnError) {
  const int saved = ::dup(STDIN_FILENO);
  // Opened while standard input is still open. Otherwise open() would take the lowest free number,
  // 0, and the file itself would become standard input.
  const int fd = ::open(write("piped.keys", "0 space\n7 stop\n").c_str(), O_RDONLY);
  ASSERT_GE(saved, 0);
  ASSERT_GE(fd, 0);
  ::close(STDIN_FILENO);
  KeyScript closed;
  const std::string whenClosed = loadKeyScript("-", closed);

  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  KeyScript piped;
  const std::string whenPiped = loadKeyScript("-", piped);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);

  // The results are checked only now, with the real standard input back in place, so a failed
  // check cannot leave it replaced for later tests.
  EXPECT_EQ(whenClosed, "standard input is closed");
  EXPECT_EQ(whenPiped, "");
  EXPECT_EQ(piped, (KeyScript{test::keys({{0, "space"}}), 7}));
}

TEST_F(ScriptFiles, RecordingsAreWrittenWholeOrNotAtAll) {
  KeyRecorder recorder;
  const std::string path = (dir / "game.keys").string();
  // This recorder was attached to nothing, so the saved file holds no keys, just the stop at 40.
  // An empty answer means success.
  ASSERT_EQ(recorder.save(path, 40), "");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  KeyScript script;
  EXPECT_EQ(loadKeyScript(path, script), "");
  EXPECT_EQ(script, (KeyScript{{}, 40}));
  // The folder does not exist and saving does not make it; the failure comes back as text.
  EXPECT_NE(recorder.save((dir / "no-such-dir" / "game.keys").string()), "");
}

}  // namespace
}  // namespace rr
