// The window host on a real Wayland compositor (weston, started here) with
// SDL's Wayland driver: it starts, shows the game, takes keys and ends in order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/window/host.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include "tests/hosts/window/pushed_input.h"
#include "tests/hosts/window/weston_server.h"
#include "tests/hosts/window/window_checks.h"

namespace rr {
namespace {

using namespace test::checks;
using test::pushKey;
using test::Weston;

bool sdlStartsWithoutSeat() {
  SDL_version linked;
  SDL_GetVersion(&linked);
  return SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >= SDL_VERSIONNUM(2, 30, 0);
}

class WindowWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!onPath("weston")) GTEST_SKIP() << "weston is not installed";
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    options_.mode = RunOptions::Mode::window;
    options_.show.scale = 2;
    options_.show.mute = true;
    trace_ = std::filesystem::temp_directory_path() /
             ("rr-wayland-trace-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    options_.writes.tracePath = trace_.string();
  }
  void TearDown() override {
    weston_.stop();
    for (const auto& [name, value] : saved_)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    std::filesystem::remove(trace_);
  }
  // The compositor, and the game's environment pointed at it alone.
  void startCompositor(Weston::Backend backend) {
    ASSERT_TRUE(weston_.start(backend)) << "weston did not start"
                                        << (backend == Weston::Backend::x11 ? " (on Xvfb)" : "");
    ::setenv("XDG_RUNTIME_DIR", weston_.runtimeDir().c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", weston_.socket().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "wayland", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
  }
  // Runs the window; a hang becomes a closed window and a failure, not a stuck test.
  int run(const GameFunction& game, const std::function<void(const WindowFrame&)>& presented) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's software GL driver, which SDL loads for a Wayland window and
    // unloads before exit, keeps allocations of its own that no call frees.
    __lsan::ScopedDisabler systemLibrariesOwnTheirMemory;
#endif
    bool hung = false;
    const int status = runWatched([&] { return runWindow(options_, game, WindowProbe{presented}); }, hung);
    EXPECT_FALSE(hung) << "the window did not end by itself";
    return status;
  }

  Weston weston_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  RunOptions options_;
  std::filesystem::path trace_;
};

TEST_F(WindowWayland, ACompositorWithoutASeatIsRefusedInOneLineNotACrash) {
  if (sdlStartsWithoutSeat()) GTEST_SKIP() << "this SDL starts on a compositor without a seat";
  startCompositor(Weston::Backend::headless);
  ::testing::internal::CaptureStderr();
  const int status = run(playGame, [](const WindowFrame&) {});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(errors.rfind("ramp-rider: cannot open a window: the Wayland display rr-wayland offers no keyboard", 0), 0u)
      << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST_F(WindowWayland, ShowsTheTitleThenTheCourseAfterTwoKeysAndClosesInOrder) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (weston's X11 backend runs on it)";
  startCompositor(Weston::Backend::x11);
  int stage = 0;
  Raster shown{};
  const Raster title = titleLine();
  ::testing::internal::CaptureStderr();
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
      pushKey(SDLK_6, KMOD_NONE, "6");
      stage = 2;
    } else if (stage == 2 && courseShown(raster)) {
      stage = 3;
      pushWindowClose();
    }
  });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(endLine(trace_), "end closed");
  EXPECT_EQ(errors, "") << "a library's own noise reached the player";
}

TEST_F(WindowWayland, ACompositorThatClosesEndsTheRunAsAHangUp) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (weston's X11 backend runs on it)";
  startCompositor(Weston::Backend::x11);
  bool killed = false;
  ::testing::internal::CaptureStderr();
  const int status = run(playGame, [&](const WindowFrame& frame) {
    bool exact = false;
    if (killed || blank(sampleRaster(frame, exact))) return;
    killed = true;
    weston_.kill();
    test::pushExposed();  // the loop draws again and finds the connection gone
  });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(killed);
  EXPECT_EQ(status, 129);
  EXPECT_NE(errors.find("ramp-rider: the display rr-wayland was lost; the run ends as on a hang-up\n"),
            std::string::npos)
      << errors;
  EXPECT_EQ(endLine(trace_), "end closed");
}

}  // namespace
}  // namespace rr
