// The window host on a real X server (Xvfb, started here): what the window
// shows, read back from it, and how each way of ending comes out.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/hosts/window/pushed_input.h"
#include "tests/hosts/window/xvfb_server.h"
#include "tests/hosts/window/window_checks.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/steps.h"
#include "media/png_writer.h"
#include "hosts/headless/host.h"
#include "machine/program.h"
#include "hosts/window/host.h"
#include "machine/monitor_colours.h"
#include "present/picture_layout.h"
#include "present/text_runs.h"

// SDL's D-Bus connection (screensaver and input-method services) leaves a
// buffer of libdbus's behind at exit; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace rr {
namespace {

using namespace test::checks;
using test::pushKey;
using test::Xvfb;

class WindowXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!onPath("Xvfb")) return;
    server_ = new Xvfb;
    if (server_->start()) {
      saved_ = {keep("DISPLAY"), keep("SDL_VIDEODRIVER"), keep("SDL_AUDIODRIVER")};
      ::setenv("DISPLAY", server_->display().c_str(), 1);
      ::unsetenv("SDL_VIDEODRIVER");
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
  }
  static void TearDownTestSuite() {
    if (server_) server_->stop();
    delete server_;
    server_ = nullptr;
    for (const auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    saved_.clear();
  }
  static std::pair<std::string, std::optional<std::string>> keep(const char* name) {
    const char* value = std::getenv(name);
    return {name, value ? std::optional<std::string>(value) : std::nullopt};
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
    options_.show.scale = 2;
    options_.show.mute = true;
    trace_ = std::filesystem::temp_directory_path() /
             ("rr-window-trace-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    options_.writes.tracePath = trace_.string();
  }
  void TearDown() override { std::filesystem::remove(trace_); }

  // Runs the window; a hang becomes a closed window and a failure, not a stuck test.
  int run(const GameFunction& game, const std::function<void(const WindowFrame&)>& presented) {
    bool hung = false;
    const int status = runWatched([&] { return runWindow(options_, game, WindowProbe{presented}); }, hung);
    hung_ = hung;
    EXPECT_FALSE(hung_) << "the window did not end by itself";
    return status;
  }

  static Xvfb* server_;
  static std::vector<std::pair<std::string, std::optional<std::string>>> saved_;  // the environment before
  RunOptions options_;
  std::filesystem::path trace_;
  std::atomic<bool> hung_{false};
};

Xvfb* WindowXvfb::server_ = nullptr;
std::vector<std::pair<std::string, std::optional<std::string>>> WindowXvfb::saved_;

TEST_F(WindowXvfb, ShowsTheTitleThenTheCourseAfterTwoKeys) {
  int stage = 0;
  Raster shown{};
  const Raster title = titleLine();
  const int status = run(playGame, [&](const WindowFrame& frame) {
    bool exact = false;
    const Raster raster = sampleRaster(frame, exact);
    if (blank(raster) || raster == shown) return;
    shown = raster;
    if (stage == 0) {
      EXPECT_TRUE(exact) << "colours other than the four in the picture";
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * kScreenWidth + x;
          ASSERT_EQ(raster[i], title[i]) << "title line at x " << x << " y " << y;
        }
      pushKey(SDLK_SPACE, KMOD_NONE, " ");
      stage = 1;
    } else if (stage == 1) {
      pushKey(SDLK_KP_6, KMOD_NUM, "6");  // the keypad's digit, typed with Num Lock on
      stage = 2;
    } else if (stage == 2 && courseShown(raster)) {
      EXPECT_TRUE(exact);
      stage = 3;
      pushWindowClose();
    }
  });
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastLine(trace_).substr(lastLine(trace_).find(' ') + 1), "end closed");
}

TEST_F(WindowXvfb, ThreeBreaksWithinASecondLeaveAtOnce) {
  bool pushed = false;
  const int status = run(playGame, [&](const WindowFrame& frame) {
    bool exact = false;
    if (pushed || blank(sampleRaster(frame, exact))) return;
    pushed = true;
    for (int i = 0; i < 3; ++i) pushKey(SDLK_c, KMOD_LCTRL, nullptr);
  });
  EXPECT_TRUE(pushed);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastLine(trace_).substr(lastLine(trace_).find(' ') + 1), "end closed");
}

void drawSomething(Platform& p) {
  p.screen.setGraphicsMode();
  p.screen.line(0, 100, 319, 100, 2);
}

struct EndingCase {
  const char* name;
  GameFunction game;
  // The last picture: the game's drawing and its report.
  std::function<void(Screen&)> report;
  int status;
  const char* endLine;
};

TEST_F(WindowXvfb, ReportStaysUntilAKeyThenTheStatus) {
  const EndingCase cases[] = {
      {"break",
       [](Platform& p) {
         drawSomething(p);
         for (;;) p.speaker.tone(100, 1);
       },
       [](Screen& s) {
         s.newLine();
         s.writeText("*Break*");
         s.newLine();
       },
       0, "end break"},
      {"fatal",
       [](Platform& p) {
         drawSomething(p);
         p.speaker.tone(100, 1);
         p.speaker.tone(10, 1);  // below the lowest frequency
       },
       [](Screen& s) {
         s.newLine();
         s.writeText(reportLine({ErrorCode::illegalFunctionCall, site::toneFrequency}));
         s.newLine();
         s.newLine();
       },
       1, "end fatal \"Illegal function call\""},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen expected;
    expected.setGraphicsMode();
    expected.line(0, 100, 319, 100, 2);
    c.report(expected);
    bool sawDrawing = false, sawReport = false;
    ::testing::internal::CaptureStderr();
    const int status = run(c.game, [&](const WindowFrame& frame) {
      bool exact = false;
      const Raster raster = sampleRaster(frame, exact);
      if (!frame.ending) {
        if (!sawDrawing && !blank(raster)) {
          sawDrawing = true;
          if (std::string(c.name) == "break") pushKey(SDLK_c, KMOD_LCTRL, nullptr);
        }
        return;
      }
      EXPECT_TRUE(raster == expected.raster()) << "the report is not in the window";
      sawReport = true;
      pushKey(SDLK_x, KMOD_NONE, "x");
    });
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sawReport);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(lastLine(trace_).substr(lastLine(trace_).find(' ') + 1), c.endLine);
    EXPECT_NE(errors.find(std::string(c.name) == "break" ? "*Break*" : "Illegal function call at address"),
              std::string::npos)
        << errors;
  }
}

// The trace's lines as time and call.
std::vector<std::pair<double, std::string>> traceLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::pair<double, std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    const std::size_t space = line.find(' ');
    lines.emplace_back(std::stod(line.substr(0, space)), line.substr(space + 1));
  }
  return lines;
}

std::vector<std::string> callsOf(const std::vector<std::pair<double, std::string>>& lines) {
  std::vector<std::string> calls;
  for (const auto& [time, call] : lines) calls.push_back(call);
  return calls;
}

std::vector<std::pair<double, std::string>> headlessTrace(const std::filesystem::path& keys,
                                                          const std::filesystem::path& trace) {
  RunOptions replay;
  replay.reads.keysPath = keys.string();
  replay.writes.tracePath = trace.string();
  std::ostringstream errors;
  EXPECT_EQ(runHeadless(replay, playGame, errors), 0) << errors.str();
  auto lines = traceLines(trace);
  std::filesystem::remove(trace);
  return lines;
}

// A game recorded across a pause: the paused game's clock stood still, so
// the recording replays headless call for call, and the window's trace shows
// the pause as a gap in its measured times.
TEST_F(WindowXvfb, AGameRecordedAcrossAPauseReplaysCallForCall) {
  const std::filesystem::path keys = trace_.string() + ".keys";
  options_.writes.recordPath = keys.string();
  int step = 0, pictures = 0;
  Uint64 pausedAt = 0;
  std::vector<std::uint32_t> last, pausedPicture;
  bool overlaid = false;
  const auto next = [&] { ++step, pictures = 0; };
  const int status = run(playGame, [&](const WindowFrame& frame) {
    if (frame.pixels != last) ++pictures, last = frame.pixels;
    switch (step) {
      case 0: pushKey(SDLK_SPACE, KMOD_NONE, " "), next(); break;
      case 1: if (pictures >= 1) pushKey(SDLK_SPACE, KMOD_NONE, " "), next(); break;
      case 2: if (pictures >= 15) pushKey(SDLK_6, KMOD_NONE, "6"), next(); break;
      case 3:
        if (pictures < 10) break;
        pushKey(SDLK_p, KMOD_NONE, "p");
        pausedAt = SDL_GetTicks64();
        next();
        break;
      case 4:  // paused for a second and a half: the picture stands, the overlay shows
        if (pictures == 1) overlaid = true;
        if (SDL_GetTicks64() - pausedAt < 1500) break;
        pushKey(SDLK_PAUSE, KMOD_NONE, nullptr);  // the Pause key resumes as P does
        next();
        break;
      case 5: if (pictures >= 10) pushKey(SDLK_4, KMOD_NONE, "4"), next(); break;
      case 6: if (pictures >= 10) pushWindowClose(), next(); break;
      default: break;
    }
    if (step < 7) test::pushExposed();
  });
  EXPECT_EQ(step, 7);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(overlaid) << "the pause showed nothing over the picture";
  const auto window = traceLines(trace_);
  const auto replayed = headlessTrace(keys, trace_.string() + ".replay");
  std::filesystem::remove(keys);
  // The same calls; the window was closed where the recording's stop line
  // stops the replay.
  auto windowCalls = callsOf(window), replayCalls = callsOf(replayed);
  ASSERT_FALSE(windowCalls.empty());
  ASSERT_FALSE(replayCalls.empty());
  EXPECT_EQ(windowCalls.back(), "end closed");
  EXPECT_EQ(replayCalls.back(), "end stopped");
  windowCalls.pop_back(), replayCalls.pop_back();
  EXPECT_GT(windowCalls.size(), 300u);
  EXPECT_EQ(windowCalls.size(), replayCalls.size());
  for (std::size_t i = 0; i < std::min(windowCalls.size(), replayCalls.size()); ++i)
    if (windowCalls[i] != replayCalls[i]) {
      ADD_FAILURE() << "call " << i << ": window " << windowCalls[i] << ", replay " << replayCalls[i];
      break;
    }
  double gap = 0;
  for (std::size_t i = 1; i < window.size(); ++i) gap = std::max(gap, window[i].first - window[i - 1].first);
  EXPECT_GE(gap * kUnitSeconds, 1.4) << "no pause in the trace's measured times";
}

// The pause rebound to X: P is no pause any more (the game goes on), X
// pauses, and what the window shows over the picture names X.
TEST_F(WindowXvfb, APauseKeyReboundIsTheOneThatPausesAndTheHintNamesIt) {
  options_.input.bindings.keysFor(Action::pause) = {"x"};
  int step = 0, pictures = 0;
  Uint64 pausedAt = 0;
  std::vector<std::uint32_t> last;
  std::string overlay, title;
  int picturesWhilePaused = 0;
  const auto next = [&] { ++step, pictures = 0; };
  const int status = run(playGame, [&](const WindowFrame& frame) {
    const bool changed = frame.pixels != last;
    if (changed) ++pictures, last = frame.pixels;
    switch (step) {
      case 0: pushKey(SDLK_SPACE, KMOD_NONE, " "), next(); break;
      case 1: if (pictures >= 1) pushKey(SDLK_SPACE, KMOD_NONE, " "), next(); break;
      case 2: if (pictures >= 15) pushKey(SDLK_p, KMOD_NONE, "p"), next(); break;
      case 3:  // the game goes on past P
        if (pictures < 10) break;
        EXPECT_EQ(frame.overlay, "");
        pushKey(SDLK_x, KMOD_NONE, "x");
        pausedAt = SDL_GetTicks64();
        next();
        break;
      case 4:
        if (!frame.overlay.empty()) overlay = frame.overlay, title = frame.title;
        if (pictures > 1) ++picturesWhilePaused;  // the first is the overlay's
        if (SDL_GetTicks64() - pausedAt < 1000) break;
        pushKey(SDLK_x, KMOD_NONE, "x");
        next();
        break;
      case 5:
        if (pictures < 10) break;
        EXPECT_EQ(frame.overlay, "");
        pushWindowClose(), next();
        break;
      default: break;
    }
    if (step < 6) test::pushExposed();
  });
  EXPECT_EQ(step, 6);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(overlay, "PAUSED - X goes on");
  EXPECT_TRUE(title.starts_with("RAMP-RIDER: paused")) << title;  // the sound's state may follow
  EXPECT_EQ(picturesWhilePaused, 0) << "the game went on while paused";
}

// A replay at four times the speed: the same calls, in a quarter of the
// game's time on the wall clock (the trace's measured times say so).
TEST_F(WindowXvfb, AReplayAtFourTimesTheSpeedMakesTheSameCallsInAQuarterOfTheTime) {
  const std::filesystem::path keys = trace_.string() + ".keys";
  {
    std::ifstream in(std::string(RR_SCENARIO_DIR) + "/takeoff_speed10.keys");
    std::ofstream out(keys);
    out << in.rdbuf() << "6000 stop\n";
  }
  options_.reads.replayPath = keys.string();
  options_.reads.speed = 4;
  const int status = run(playGame, [](const WindowFrame&) {});
  EXPECT_EQ(status, 0);
  const auto window = traceLines(trace_);
  const auto replayed = headlessTrace(keys, trace_.string() + ".replay");
  std::filesystem::remove(keys);
  EXPECT_EQ(callsOf(window), callsOf(replayed));
  ASSERT_FALSE(replayed.empty());
  const double gameUnits = replayed.back().first;  // headless: the game's own time
  EXPECT_GE(gameUnits, 6000);
  const double wallUnits = window.back().first;
  EXPECT_GE(wallUnits, gameUnits / 4 * 0.95) << "faster than four times";
  EXPECT_LT(wallUnits, gameUnits / 2) << "nowhere near four times as fast";
}

TEST_F(WindowXvfb, WinClosesTheWindowWithoutWaiting) {
  bool presented = false;
  const int status = run(
      [](Platform& p) {
        drawSomething(p);
        p.speaker.tone(100, 1);
        endProgram(p);
      },
      [&](const WindowFrame&) { presented = true; });
  EXPECT_TRUE(presented);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastLine(trace_).substr(lastLine(trace_).find(' ') + 1), "end win");
}

TEST_F(WindowXvfb, CloseButtonStopsARunningGameAndScreenshotsAreWritten) {
  // F12 writes into the current directory; --screenshot where it is told.
  const auto dir = std::filesystem::temp_directory_path() / ("rr-window-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  options_.writes.screenshotPath = (dir / "last.png").string();
  bool closed = false;
  ::testing::internal::CaptureStderr();
  const int status = run(
      [](Platform& p) {
        drawSomething(p);
        for (;;) p.speaker.tone(100, 1);
      },
      [&](const WindowFrame& frame) {
        bool exact = false;
        if (!closed && !blank(sampleRaster(frame, exact))) {
          closed = true;
          pushKey(SDLK_F12, KMOD_NONE, nullptr);
          pushKey(SDLK_PRINTSCREEN, KMOD_NONE, nullptr);
          pushWindowClose();
        }
      });
  std::filesystem::current_path(cwd);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(closed);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lastLine(trace_).substr(lastLine(trace_).find(' ') + 1), "end closed");
  // Each named as a player finds it, from the root, with no "." step.
  for (const char* name : {"ramp-rider-001.png", "ramp-rider-002.png"})
    EXPECT_NE(errors.find("ramp-rider: screenshot written to " + (dir / name).string() + "\n"), std::string::npos)
        << errors;
  for (const char* name : {"ramp-rider-001.png", "ramp-rider-002.png", "last.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / name) && std::filesystem::file_size(dir / name) > 100) << name;
  std::filesystem::remove_all(dir);
}

// Pixels of the monitor's brightest colour in rows [top, bottom) of the picture, as fractions of its height.
int inkIn(const WindowFrame& frame, const Palette& palette, double top, double bottom) {
  const PixelRect r = layoutPicture(frame.width, frame.height, false, false).picture;
  int count = 0;
  for (int y = r.y + static_cast<int>(top * r.h); y < r.y + static_cast<int>(bottom * r.h); ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      count += frame.pixels[static_cast<std::size_t>(y) * frame.width + x] == packRgb(palette[3]);
  return count;
}

void drawAndWait(Platform& p) {
  drawSomething(p);
  for (;;) p.speaker.tone(100, 1);
}

// The sound switched off, a screenshot that could not be saved and the pause
// show in the window itself (its title, a notice, the banner), all drawn in
// the amber monitor's colours: nothing white ever reaches it.
TEST_F(WindowXvfb, NoticesTitleAndBannerShowInTheMonitorsColours) {
  options_.show.colours = Monitor::amber;
  options_.show.mute = false;  // SDL's dummy sound device
  const Palette& amber = paletteOf(Monitor::amber);
  // F12 writes into a folder that is gone: the screenshot cannot be saved.
  const auto gone = std::filesystem::temp_directory_path() / ("rr-window-gone-" + std::to_string(::getpid()));
  std::filesystem::create_directories(gone);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  int stage = 0, white = 0;
  std::vector<std::uint32_t> footBefore;
  ::testing::internal::CaptureStderr();
  const int status = run(drawAndWait, [&](const WindowFrame& frame) {
    for (const std::uint32_t pixel : frame.pixels) white += pixel == 0xFFFFFF;
    bool exact = false;
    if (blank(sampleRaster(frame, exact))) return;
    const int foot = inkIn(frame, amber, 0.75, 1.0);
    switch (stage) {
      case 0: pushKey(SDLK_m, KMOD_LCTRL, nullptr), stage = 1; break;
      case 1:
        if (foot == 0 || frame.title != "RAMP-RIDER: sound off") break;
        footBefore = frame.pixels;
        pushKey(SDLK_F12, KMOD_NONE, nullptr);
        stage = 2;
        break;
      case 2:  // another notice in the same place
        if (foot == 0 || frame.pixels == footBefore) break;
        pushKey(SDLK_p, KMOD_NONE, "p");
        stage = 3;
        break;
      case 3:
        if (inkIn(frame, amber, 0.4, 0.6) == 0 || frame.title != "RAMP-RIDER: paused, sound off") break;
        stage = 4;
        pushWindowClose();
        break;
      default: break;
    }
    if (stage < 4) test::pushExposed();
  });
  std::filesystem::current_path(cwd);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stage, 4) << errors;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(white, 0) << "white pixels on the amber monitor";
  EXPECT_NE(errors.find("ramp-rider: sound off\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("ramp-rider: ./ramp-rider-001.png"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("screenshot written"), std::string::npos) << errors;
}

// A notice hides none of the game's text: on a title with its prompt on the
// last row but one, "screenshot saved" goes above the prompt.
TEST_F(WindowXvfb, ANoticeHidesNoGameText) {
  const auto dir = std::filesystem::temp_directory_path() / ("rr-window-notice-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const TextRun prompt{23, 11, "Press any key ...."};
  int stage = 0, lowestChanged = -1;
  std::vector<std::uint32_t> before;
  std::vector<TextRun> withNotice;
  ::testing::internal::CaptureStderr();
  const int status = run(
      [](Platform& p) {
        p.screen.setGraphicsMode();
        p.screen.moveCursor(24, 12);
        p.screen.printText("Press any key ....");
        for (;;) p.speaker.tone(100, 1);
      },
      [&](const WindowFrame& frame) {
        bool exact = false;
        const std::vector<TextRun> runs = findTextRuns(sampleRaster(frame, exact));
        if (stage == 0 && runs == std::vector<TextRun>{prompt}) {
          before = frame.pixels;
          pushKey(SDLK_F12, KMOD_NONE, nullptr);
          stage = 1;
        } else if (stage == 1 && frame.pixels.size() == before.size() && frame.pixels != before) {
          // The notice is drawn: the lowest picture row it changed.
          const PixelRect r = layoutPicture(frame.width, frame.height, false, false).picture;
          for (std::size_t i = 0; i < before.size(); ++i)
            if (frame.pixels[i] != before[i])
              lowestChanged = std::max(lowestChanged, (static_cast<int>(i) / frame.width - r.y) * kScreenHeight / r.h);
          withNotice = runs;
          stage = 2;
          pushWindowClose();
        }
        if (stage < 2) test::pushExposed();
      });
  std::filesystem::current_path(cwd);
  ::testing::internal::GetCapturedStderr();
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(stage, 2);
  EXPECT_EQ(withNotice, std::vector<TextRun>{prompt}) << "the prompt is hidden";
  EXPECT_LT(lowestChanged, prompt.row * 8) << "the notice reaches the prompt's row";
}

// Without a sound device the mute key says so once on standard error, and
// each time in the window.
TEST_F(WindowXvfb, NoSoundDeviceIsSaidOnce) {
  for (const bool mutedAtStart : {false, true}) {
    SCOPED_TRACE(mutedAtStart);
    options_.show.mute = mutedAtStart;
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Pressed, shown; gone again, pressed again, shown: closed.
    int stage = 0;
    ::testing::internal::CaptureStderr();
    const int status = run(drawAndWait, [&](const WindowFrame& frame) {
      bool exact = false;
      if (blank(sampleRaster(frame, exact))) return;
      const bool shown = inkIn(frame, kPalette, 0.75, 1.0) > 0;
      if (stage == 0 || (stage == 2 && !shown)) pushKey(SDLK_m, KMOD_LCTRL, nullptr), ++stage;
      else if ((stage == 1 || stage == 3) && shown) ++stage;
      if (stage == 4) pushWindowClose(), stage = 5;
      if (stage < 5) test::pushExposed();
    });
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stage, 5) << "the notice did not show for each press";
    const auto count = [&](const std::string& what) {
      int n = 0;
      for (std::size_t at = errors.find(what); at != std::string::npos; at = errors.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count("no audio device"), mutedAtStart ? 0 : 1) << errors;  // the opening's own line
    EXPECT_EQ(count("there is no sound device"), 1) << errors;
  }
}

}  // namespace
}  // namespace rr
