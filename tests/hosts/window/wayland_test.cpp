// The window host on a real Wayland compositor (weston, started here) with
// SDL's Wayland driver: it starts, shows the game, takes keys and ends in order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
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

#include "hosts/headless/host.h"
#include "hosts/window/host.h"
#include "machine/monitor_colours.h"
#include "media/observer.h"
#include "present/picture_layout.h"
#include "run/game_entry.h"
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
    options_.show.scale = 2;
    options_.show.mute = true;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    trace_ = std::filesystem::temp_directory_path() / ("rr-wayland-trace-" + std::to_string(::getpid()) + "-" + name);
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
  void startCompositor(Weston::Backend backend, const std::string& extra = {}) {
    ASSERT_TRUE(weston_.start(backend, extra)) << "weston did not start"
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

// What the compositor shows, decoded from its screenshot by ffmpeg: 0xRRGGBB a pixel.
struct Capture {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
};

std::optional<Capture> decodePng(const std::filesystem::path& png) {
  std::ifstream in(png, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  Capture capture;
  capture.w = word(16);
  capture.h = word(20);
  const std::filesystem::path raw = png.string() + ".rgb";
  const std::string command = "ffmpeg -loglevel error -y -i '" + png.string() + "' -f rawvideo -pix_fmt rgb24 '" +
                              raw.string() + "'";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream bytes(raw, std::ios::binary);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(capture.w) * capture.h * 3);
  if (!bytes.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return std::nullopt;
  capture.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < capture.pixels.size(); ++i)
    capture.pixels[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return capture;
}

// The headless run's last picture, what its --screenshot writes.
struct LastPicture : RunObserver {
  Raster last{};
  void showPicture(const Raster& raster, std::uint64_t, double) override { last = raster; }
};

// `keys`: a key script's text ("" for none).
Raster headlessPicture(const std::string& keys, std::int64_t stopAt) {
  RunOptions options;
  options.reads.stopAt = stopAt;
  const std::filesystem::path script =
      std::filesystem::temp_directory_path() / ("rr-wayland-keys-" + std::to_string(::getpid()));
  if (!keys.empty()) {
    std::ofstream(script) << keys;
    options.reads.keysPath = script.string();
  }
  LastPicture picture;
  std::ostringstream errors;
  runHeadless(options, gameFor(false), errors, &picture);
  std::filesystem::remove(script);
  return picture.last;
}

// The window as it should look, `w` x `h`: the picture scaled by a whole
// number into its place, black around it.
std::vector<std::uint32_t> expectedWindow(const Raster& raster, int w, int h) {
  const PixelRect r = layoutPicture(w, h, true, true).picture;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const auto colour = raster[static_cast<std::size_t>(y * kScreenHeight / r.h) * kScreenWidth + x * kScreenWidth / r.w];
      pixels[static_cast<std::size_t>(r.y + y) * w + r.x + x] = packRgb(kPalette[colour & 3]);
    }
  return pixels;
}

// Whether the capture holds `window` (w x h) somewhere, pixel for pixel.
bool captureShows(const Capture& capture, const std::vector<std::uint32_t>& window, int w, int h) {
  for (int oy = 0; oy + h <= capture.h; ++oy)
    for (int ox = 0; ox + w <= capture.w; ++ox) {
      bool same = true;
      for (int y = 0; y < h && same; ++y)
        same = std::equal(window.begin() + static_cast<std::ptrdiff_t>(y) * w, window.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                          capture.pixels.begin() + static_cast<std::ptrdiff_t>(oy + y) * capture.w + ox);
      if (same) return true;
    }
  return false;
}

struct ShownCase {
  const char* name;
  bool key;         // a key pressed on the title: the next screen drawn over it, row by row
  bool fullscreen;  // switched to full screen (F11) before the capture
};
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class WindowWaylandShown : public WindowWayland, public ::testing::WithParamInterface<ShownCase> {};

// What the compositor shows (the title, the screen after a key, the title
// after a switch to full screen and new buffers of the output's size) equals
// the headless picture of the same moment scaled by the window's
// whole-number scale.
TEST_P(WindowWaylandShown, TheCompositorShowsTheHeadlessPictureScaled) {
  for (const char* tool : {"Xvfb", "xdotool", "weston-screenshooter", "ffmpeg"})
    if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed (the compositor's screenshot needs it)";
  startCompositor(Weston::Backend::x11, "--debug");
  // The pointer rests on the compositor's panel, off the window.
  const std::string move = "DISPLAY=" + weston_.x11Display() + " xdotool mousemove 1020 4";
  ASSERT_EQ(std::system(move.c_str()), 0);
  options_.show.squarePixels = true;
  options_.show.integerScale = true;
  const Raster title = headlessPicture("", 2000);
  const Raster target = GetParam().key ? headlessPicture("0 space\n", 2000) : title;
  ASSERT_FALSE(blank(title));
  if (GetParam().key) {
    ASSERT_NE(target, title) << "the key changed nothing headless";
  }
  bool pressed = !GetParam().key;
  bool switched = !GetParam().fullscreen;
  std::string seen = "never the headless picture";
  bool shown = false;
  const int status = run(playGame, [&](const WindowFrame& frame) {
    bool exact = false;
    const Raster raster = sampleRaster(frame, exact, true, true);
    if (shown || !exact) return;
    if (!pressed && raster == title) {
      pressed = true;
      pushKey(SDLK_SPACE, KMOD_NONE, " ");
      return;
    }
    if (raster != target) return;
    if (!switched) {
      switched = true;
      pushKey(SDLK_F11, KMOD_NONE, nullptr);
      return;
    }
    if (GetParam().fullscreen && frame.width != 1024) return test::pushExposed();  // not the output's size yet
    // The window drew this picture once; the compositor may take a moment
    // to show it: looked at a few times, without drawing again.
    const std::vector<std::uint32_t> expected = expectedWindow(target, frame.width, frame.height);
    for (int tries = 0; tries < 5 && !shown; ++tries) {
      if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const std::filesystem::path png = weston_.screenshot();
      const std::optional<Capture> capture = png.empty() ? std::nullopt : decodePng(png);
      seen = "a window of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) + " not found in " +
             (capture ? std::to_string(capture->w) + " x " + std::to_string(capture->h) : std::string("no capture"));
      shown = capture && captureShows(*capture, expected, frame.width, frame.height);
    }
    pushWindowClose();
  });
  EXPECT_TRUE(shown) << seen;
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(, WindowWaylandShown,
                         ::testing::Values(ShownCase{"Title", false, false}, ShownCase{"AfterAKey", true, false},
                                           ShownCase{"TitleInFullScreen", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rr
