// window_pacing: plays the window mode under its own Xvfb for a minute and
// more of riding frames, with a blank SDL2 window presenting 12 times a second
// and an idle title screen beside it, and prints the pacing (from the trace's
// measured times), the CPU time and the peak memory of each. Then it replays a
// fast ride to a jump (a landing too long, the crash and the fresh road drawn
// whole) and prints the CPU of the jump alone.
//
//   window_pacing [SECONDS] [--integer-scale] [--square-pixels] [--4k] [--pad]
//   window_pacing --wayland [SECONDS [ROUNDS]]
//   (--wayland: riding CPU with SDL's Wayland driver under weston beside
//   X11's on Xvfb, both at once, default 5 rounds of 30 s)
//   window_pacing --sound [SECONDS [ROUNDS]]
//   (--sound, through a sound server, as sound_beside_sdl.sh runs it: the
//   muted window beside a silent blank SDL2 window and the sounding window
//   beside a blank one playing a square wave, all four at once, default 5
//   rounds of 30 s)
//   (default 65 s of riding, the default sharp 4:3 picture in a 960 x 720
//   window; --4k: full screen on a 3840 x 2160 display; --pad: a gamepad
//   plugged in, a virtual one, while riding)
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/window_pacing/trace_pacing.h"
#include "game/steps.h"
#include "machine/program.h"
#include "hosts/window/host.h"
#include "present/audio_output.h"
#include "tests/hosts/window/pushed_input.h"
#include "tests/hosts/window/weston_server.h"
#include "tests/hosts/window/xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

double processCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void pushQuitAfter(Seconds wait) {
  std::thread([wait] {
    std::this_thread::sleep_for(wait);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }).detach();
}

// A window shown as `display`'s letters say: i integer scale, s square
// pixels, f full screen (else three times the picture).
rr::RunOptions windowOptions(const std::string& display) {
  rr::RunOptions options;
  options.show.integerScale = display.find('i') != std::string::npos;
  options.show.squarePixels = display.find('s') != std::string::npos;
  options.show.fullscreen = display.find('f') != std::string::npos;
  options.show.scale = options.show.fullscreen ? 0 : 3;
  options.show.mute = display.find('m') != std::string::npos;
  return options;
}

// Writes the CPU share of this process from `from` seconds after `start` to
// `to` seconds after it into `path` ("cpu wall", as the riding child does).
void noteShare(const std::string& path, std::chrono::steady_clock::time_point start, double from, double to) {
  std::this_thread::sleep_until(start + Seconds(from));
  const double cpu = processCpuSeconds();
  const auto begun = std::chrono::steady_clock::now();
  std::this_thread::sleep_until(start + Seconds(to));
  std::ofstream(path) << processCpuSeconds() - cpu << ' ' << Seconds(std::chrono::steady_clock::now() - begun).count()
                      << '\n';
}

// The game as a player starts it: a key for each title screen, then "6" once,
// so the rider rolls along the roads (the ramp is about 100 s away).
int playChild(const std::string& tracePath, double seconds, const std::string& display) {
  rr::RunOptions options = windowOptions(display);
  options.writes.tracePath = tracePath;
  // The windows beside it take the focus on a display without a window manager.
  options.input.pauseOnFocusLoss = false;
  // A gamepad has to be read now and then: the window opens this one as it
  // would a real one.
  if (display.find('p') != std::string::npos) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0 || rr::test::attachVirtualPad("window_pacing pad") < 0) return 2;
  }
  auto game = [seconds, tracePath](rr::Platform& p) {
    std::thread([seconds, tracePath] {
      std::this_thread::sleep_for(500ms);
      rr::test::pushKey(SDLK_SPACE, KMOD_NONE, " ");
      std::this_thread::sleep_for(300ms);
      rr::test::pushKey(SDLK_SPACE, KMOD_NONE, " ");
      std::this_thread::sleep_for(700ms);
      rr::test::pushKey(SDLK_6, KMOD_NONE, "6");
      // The riding alone, without the start (SDL, the window, the first
      // full picture): CPU time from 1.5 s in to just before the end.
      std::this_thread::sleep_for(1500ms);
      const double from = processCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(Seconds(seconds - 3.5));
      const double cpu = processCpuSeconds() - from;
      const double wall = Seconds(std::chrono::steady_clock::now() - start).count();
      std::ofstream(tracePath + ".riding") << cpu << ' ' << wall << '\n';
    }).detach();
    pushQuitAfter(Seconds(seconds + 1.5));
    rr::runGame(p);
  };
  return rr::runWindow(options, game);
}

// Throttle up to 20 in the first twenty frames: the take-off comes at 4048
// units, the crash at 4768 and the road is drawn afresh at 5768.
constexpr std::int64_t kJumpFrom = 3900, kJumpTo = 6400;

std::string jumpScript() {
  std::string keys = "0 space\n0 space\n";
  for (int i = 0; i < 20; ++i) keys += std::to_string(96 * i) + " 6\n";
  return keys + std::to_string(kJumpTo + 400) + " stop\n";
}

// The jump alone: CPU time from just before the take-off to after the fresh
// road, marked on the game's clock.
int jumpChild(const std::string& scriptPath, const std::string& display) {
  rr::RunOptions options = windowOptions(display);
  options.reads.replayPath = scriptPath;
  auto game = [scriptPath](rr::Platform& p) {
    std::thread([&p, scriptPath] {
      // Sleeps for what is left on the game's clock, so the marker costs nothing.
      auto waitFor = [&p](std::int64_t units) {
        for (double left; (left = static_cast<double>(units) - p.clock.now()) > 0;)
          std::this_thread::sleep_for(Seconds(std::max(left * rr::kUnitSeconds, 0.001)));
      };
      waitFor(kJumpFrom);
      const double from = processCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      waitFor(kJumpTo);
      const double cpu = processCpuSeconds() - from;
      const double wall = Seconds(std::chrono::steady_clock::now() - start).count();
      std::ofstream(scriptPath + ".jump") << cpu << ' ' << wall << '\n';
    }).detach();
    rr::runGame(p);
  };
  return rr::runWindow(options, game);
}

// The first title screen, untouched.
int titleChild(double seconds, const std::string& display) {
  rr::RunOptions options;
  options.show.fullscreen = display.find('f') != std::string::npos;
  options.show.scale = options.show.fullscreen ? 0 : 3;
  return rr::runWindow(options, [seconds](rr::Platform& p) {
    pushQuitAfter(Seconds(seconds));
    rr::runGame(p);
  });
}

// The yardstick: an empty SDL2 window (same renderer) presenting 12 times a
// second; with `tone`, also playing a square wave through SDL's audio as the
// game's window opens it (48 kHz mono floats, 256-sample buffers). With
// `sharePath`, its CPU share over the stretch the riding child measures.
int blankChild(double seconds, bool tone = false, const std::string& sharePath = "") {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The server's queue the game asks for (AudioOutput::kServerQueueMs).
  if (tone) ::setenv("PULSE_LATENCY_MSEC", std::to_string(rr::AudioOutput::kServerQueueMs).c_str(), 0);
  if (SDL_Init(SDL_INIT_VIDEO | (tone ? SDL_INIT_AUDIO : 0)) != 0) return 2;
  const auto begun = std::chrono::steady_clock::now();
  SDL_Window* window = SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 2;
  SDL_AudioDeviceID device = 0;
  static std::uint64_t phase = 0;
  if (tone) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;
    want.callback = [](void*, Uint8* stream, int bytes) {
      auto* out = reinterpret_cast<float*>(stream);
      for (int i = 0; i < bytes / static_cast<int>(sizeof(float)); ++i) out[i] = (phase++ / 60) % 2 ? 0.25f : -0.25f;
    };
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) return 2;
    SDL_PauseAudioDevice(device, 0);
  }
  std::thread share;
  if (!sharePath.empty()) share = std::thread(noteShare, sharePath, begun, 3.0, seconds - 0.5);
  const Uint64 start = SDL_GetTicks64();
  const Uint64 end = start + static_cast<Uint64>(seconds * 1000);
  for (Uint64 next = start; next < end;) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    next += 1000 / 12;
    SDL_Event event;
    for (Uint64 now = SDL_GetTicks64(); now < next; now = SDL_GetTicks64())
      if (SDL_WaitEventTimeout(&event, static_cast<int>(next - now)) && event.type == SDL_QUIT) next = end;
  }
  if (share.joinable()) share.join();
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

struct Child {
  const char* name;
  pid_t pid = -1;
  rusage usage{};
  int status = 0;
  double wall = 0;
};

pid_t spawn(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  return pid;
}

double cpuSeconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const char* verdict(bool ok) { return ok ? "ok" : "MISSED"; }

// One play child riding in the environment set now; its figure comes from ridingShare.
struct Riding {
  pid_t pid = -1;
  std::string trace;
};

Riding startRiding(const std::string& length, const std::string& name, const std::string& display = "") {
  Riding riding;
  riding.trace = (std::filesystem::temp_directory_path() /
                  ("window-pacing-" + std::to_string(::getpid()) + "-" + name + ".trace")).string();
  riding.pid = spawn({"window_pacing", "--child", "play", length, riding.trace, display});
  return riding;
}

// A blank SDL2 window beside the riding ones, silent or playing a tone; its
// figure comes from ridingShare too.
Riding startBlank(const std::string& length, const std::string& name, bool tone) {
  Riding blank;
  blank.trace = (std::filesystem::temp_directory_path() /
                 ("window-pacing-" + std::to_string(::getpid()) + "-" + name)).string();
  blank.pid = spawn({"window_pacing", "--child", tone ? "tone" : "blank", length, blank.trace + ".riding"});
  return blank;
}

// Riding CPU (share of a core, after the start); -1 when it gave no figure.
double ridingShare(const Riding& riding) {
  int status = 0;
  ::waitpid(riding.pid, &status, 0);
  double cpu = 0, wall = 0;
  std::ifstream(riding.trace + ".riding") >> cpu >> wall;
  std::filesystem::remove(riding.trace + ".riding");
  std::filesystem::remove(riding.trace);
  return wall > 0 ? 100 * cpu / wall : -1;
}

// The window's riding CPU with SDL's Wayland driver (weston, its X11 backend
// on an Xvfb, which gives the seat SDL needs) beside X11's (Xvfb): both ride
// at the same time, so the machine's load weighs on both alike, in a few
// rounds; the verdict goes by the median ratio.
int waylandBesideX11(double seconds, int rounds) {
  const std::string length = std::to_string(seconds);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  rr::test::Xvfb xvfb;
  rr::test::Weston weston;
  if (!xvfb.start()) {
    std::fprintf(stderr, "window_pacing: cannot start Xvfb (apt-get install xvfb)\n");
    return 2;
  }
  if (!weston.start(rr::test::Weston::Backend::x11)) {
    std::fprintf(stderr, "window_pacing: cannot start weston (apt-get install weston)\n");
    return 2;
  }
  std::printf("window_pacing: %d rounds of %.0f s riding in a 960 x 720 window, X11 (Xvfb) and Wayland (weston) side by side\n",
              rounds, seconds);
  std::vector<double> ratios;
  for (int round = 1; round <= rounds; ++round) {
    double load[3] = {};
    ::getloadavg(load, 3);
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    const Riding onX11 = startRiding(length, "x11");
    ::unsetenv("DISPLAY");
    ::setenv("XDG_RUNTIME_DIR", weston.runtimeDir().c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", weston.socket().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "wayland", 1);
    const Riding onWayland = startRiding(length, "wayland");
    const double x11 = ridingShare(onX11), wayland = ridingShare(onWayland);
    if (x11 <= 0 || wayland <= 0) {
      std::fprintf(stderr, "window_pacing: a riding window gave no figure\n");
      return 1;
    }
    ratios.push_back(wayland / x11);
    std::printf("  round %d (load %.1f): X11 %5.2f %% of a core, Wayland %5.2f %%, %.2f x\n", round, load[0], x11,
                wayland, wayland / x11);
    std::fflush(stdout);
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("  median %.2f x X11's (goal <= 1.2 x: %s)\n", median, verdict(median <= 1.2));
  return 0;
}


// The window's riding CPU through a sound server (PulseAudio's, or
// PipeWire's layer for it), in a few rounds of four processes at once: the
// muted window beside a blank SDL2 window that opens no sound, and the
// sounding window beside a blank one that plays a square wave. The verdicts
// go by the median ratios: muted, no stream runs, so it should cost what a
// silent window does; with sound, what a window that plays a tone does.
int soundBesideSdl(double seconds, int rounds) {
  const std::string length = std::to_string(seconds);
  if (!std::getenv("PULSE_SERVER")) {
    std::fprintf(stderr, "window_pacing: --sound wants a sound server (run it by sound_beside_sdl.sh)\n");
    return 2;
  }
  rr::test::Xvfb xvfb;
  if (!xvfb.start()) {
    std::fprintf(stderr, "window_pacing: cannot start Xvfb (apt-get install xvfb)\n");
    return 2;
  }
  ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  std::printf("window_pacing: %d rounds of %.0f s riding in a 960 x 720 window on Xvfb, through the sound server,\n"
              "  muted beside a silent SDL2 window and sounding beside one that plays a tone\n",
              rounds, seconds);
  std::vector<double> mutedRatios, soundRatios, streamRatios;
  for (int round = 1; round <= rounds; ++round) {
    double load[3] = {};
    ::getloadavg(load, 3);
    const Riding muted = startRiding(length, "muted", "m");
    const Riding silent = startBlank(length, "silent", false);
    const Riding sounding = startRiding(length, "sounding");
    const Riding tone = startBlank(length, "tone", true);
    const double m = ridingShare(muted), s = ridingShare(silent), g = ridingShare(sounding), t = ridingShare(tone);
    if (m <= 0 || s <= 0 || g <= 0 || t <= 0) {
      std::fprintf(stderr, "window_pacing: a window gave no figure\n");
      return 1;
    }
    mutedRatios.push_back(m / s);
    soundRatios.push_back(g / t);
    streamRatios.push_back((g - m) / (t - s));
    std::printf("  round %d (load %.1f): muted %5.2f %% of a core, silent SDL %5.2f %% (%.2f x); "
                "sounding %5.2f %%, SDL tone %5.2f %% (%.2f x); the sound itself %.2f x SDL's\n",
                round, load[0], m, s, m / s, g, t, g / t, streamRatios.back());
    std::fflush(stdout);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  // The blank windows draw no game: the ratios carry the game's own drawing;
  // the sound's own cost is the sounding window's share beyond the muted one's
  // against the tone window's beyond the silent one's.
  std::printf("  median: muted %.2f x the silent SDL window, sounding %.2f x the SDL window playing a tone,\n"
              "  the sound itself %.2f x SDL's tone (goal <= 1.2 x: %s)\n",
              median(mutedRatios), median(soundRatios), median(streamRatios), verdict(median(streamRatios) <= 1.2));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const std::string role = argv[2];
    const double seconds = std::atof(argv[3]);
    if (role == "play") return playChild(argv[4], seconds, argc > 5 ? argv[5] : "");
    if (role == "title") return titleChild(seconds, argc > 4 ? argv[4] : "");
    if (role == "jump") return jumpChild(argv[4], argc > 5 ? argv[5] : "");
    if (role == "tone" || (role == "blank" && argc > 4)) return blankChild(seconds, role == "tone", argv[4]);
    return blankChild(seconds);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--sound") == 0)
    return soundBesideSdl(argc > 2 ? std::atof(argv[2]) : 30, argc > 3 ? std::atoi(argv[3]) : 5);
  if (argc >= 2 && std::strcmp(argv[1], "--wayland") == 0)
    return waylandBesideX11(argc > 2 ? std::atof(argv[2]) : 30, argc > 3 ? std::atoi(argv[3]) : 5);
  double seconds = 65;
  std::string display;  // i: integer scale, s: square pixels, f: full screen at 4K, p: a gamepad
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--integer-scale") == 0) display += 'i';
    else if (std::strcmp(argv[i], "--square-pixels") == 0) display += 's';
    else if (std::strcmp(argv[i], "--4k") == 0) display += 'f';
    else if (std::strcmp(argv[i], "--pad") == 0) display += 'p';
    else if ((seconds = std::atof(argv[i])) < 1) {
      std::fprintf(stderr, "usage: window_pacing [SECONDS] [--integer-scale] [--square-pixels] [--4k] [--pad]\n");
      return 2;
    }
  }
  rr::test::Xvfb xvfb;
  const bool full = display.find('f') != std::string::npos;
  if (!xvfb.start(full ? "3840x2160x24" : "1024x768x24")) {
    std::fprintf(stderr, "window_pacing: cannot start Xvfb (apt-get install xvfb)\n");
    return 2;
  }
  ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // the same timing as with a device, and no noise here
  const std::string trace = (std::filesystem::temp_directory_path() /
                             ("window-pacing-" + std::to_string(::getpid()) + ".trace")).string();
  const std::string length = std::to_string(seconds);
  std::printf("window_pacing: %.0f s of riding on Xvfb %s, %s%s\n", seconds, std::getenv("DISPLAY"),
              full ? "full screen at 3840 x 2160" : "a 960 x 720 window",
              display.find('p') != std::string::npos ? ", a gamepad plugged in" : "");
  std::fflush(stdout);

  Child children[] = {{"playing"}, {"title screen"}, {"blank SDL2 window, 12 presents/s"}};
  const auto start = std::chrono::steady_clock::now();
  children[0].pid = spawn({"window_pacing", "--child", "play", length, trace, display});
  children[1].pid = spawn({"window_pacing", "--child", "title", length, display});
  children[2].pid = spawn({"window_pacing", "--child", "blank", length});
  for (int left = 3; left > 0; --left) {
    int status = 0;
    rusage usage{};
    const pid_t pid = ::wait4(-1, &status, 0, &usage);
    for (Child& child : children)
      if (child.pid == pid) {
        child.usage = usage;
        child.status = status;
        child.wall = Seconds(std::chrono::steady_clock::now() - start).count();
      }
  }

  double ridingCpu = 0, ridingWall = 0;
  std::ifstream(trace + ".riding") >> ridingCpu >> ridingWall;
  std::filesystem::remove(trace + ".riding");
  std::ifstream in(trace);
  const rr::PacingFigures pacing = rr::measurePacing(in);
  std::filesystem::remove(trace);
  std::printf("\npacing (%d frames, %.1f s):\n", pacing.frames, pacing.seconds);
  std::printf("  mean frame period   %.4f units (goal 96 +- 0.05 %%: %s)\n", pacing.meanPeriod,
              verdict(pacing.frames > 0 && std::abs(pacing.meanPeriod - 96) <= 0.048));
  std::printf("  drift, last frame   %+.3f units (goal under 1: %s)\n", pacing.drift,
              verdict(pacing.frames > 0 && std::abs(pacing.drift) < 1));
  std::printf("  tone start late p99 %.3f ms, max %.3f ms (goal p99 under 2 ms: %s)\n", pacing.lateness99Ms,
              pacing.latenessMaxMs, verdict(pacing.lateness99Ms < 2));
  if (pacing.seconds < 60) std::printf("  (fewer than 60 s of frames: give more SECONDS)\n");

  std::printf("\nCPU and peak memory (wall time of each process):\n");
  if (ridingWall > 0)
    std::printf("  %-34s %6.2f %% of a core (%.2f s CPU in %.1f s)  [goal <= 1.0 %%: %s]\n", "riding alone (after the start)",
                100 * ridingCpu / ridingWall, ridingCpu, ridingWall, verdict(ridingCpu <= 0.01 * ridingWall));
  const double cpuGoal[] = {2.0, 0.5, 100};
  // One window-sized buffer of 32-bit pixels is the floor of any window.
  const double windowMb = (full ? 3840.0 * 2160 : 960.0 * 720) * 4 / (1024 * 1024);
  for (int i = 0; i < 3; ++i) {
    const Child& c = children[i];
    const double share = 100 * cpuSeconds(c.usage) / c.wall;
    const double mb = static_cast<double>(c.usage.ru_maxrss) / 1024;
    std::printf("  %-34s %6.2f %% of a core (%.2f s CPU in %.1f s), peak %.1f MB", c.name, share,
                cpuSeconds(c.usage), c.wall, mb);
    if (i < 2)
      std::printf("  [goal <= %.1f %%: %s; beyond the window's pixels (%.1f MB) < 20 MB: %s]", cpuGoal[i],
                  verdict(share <= cpuGoal[i]), windowMb, verdict(mb - windowMb < 20));
    std::printf("%s\n", WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0 ? "" : "  (did not exit cleanly)");
  }

  // The jump, on its own (nothing else runs beside it).
  const std::string script = trace + ".keys";
  std::ofstream(script) << jumpScript();
  const pid_t jump = spawn({"window_pacing", "--child", "jump", length, script, display});
  int jumpStatus = 0;
  ::waitpid(jump, &jumpStatus, 0);
  double jumpCpu = 0, jumpWall = 0;
  std::ifstream(script + ".jump") >> jumpCpu >> jumpWall;
  std::filesystem::remove(script + ".jump");
  std::filesystem::remove(script);
  if (jumpWall > 0)
    std::printf("  %-34s %6.2f %% of a core (%.2f s CPU in %.1f s)  [goal <= 1.0 %%: %s]\n",
                "a jump (take-off to the new road)", 100 * jumpCpu / jumpWall, jumpCpu, jumpWall,
                verdict(jumpCpu <= 0.01 * jumpWall));
  else
    std::printf("  a jump: no figure (the replay did not reach it)\n");
  return 0;
}
