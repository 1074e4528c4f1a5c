// The core as a frontend drives it. A player's winning game is typed through
// the frontend's keyboard (the winning script's keys, each at the frame its
// time falls in), then:
//   - retro_run's cost a frame while riding and while jumping (the picture
//     converted and sent, the frame's sound rendered);
//   - the save state at the end of that game: its size (goal: 64 KB at most)
//     and how long loading it takes, the whole game replayed (goal: under 5 ms);
//   - a state at the longest run a state may claim (the one-hour bound): the
//     title waiting that long, which loading plays through frame by frame, and
//     one frame past the bound, which is refused before anything runs.
//
//   rr_libretro_bench [--loads N]
#include <dlfcn.h>
#include <libretro.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "hosts/libretro/save_state.h"
#include "media/key_script.h"
#include "media/key_script_file.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr double kLoadGoalMs = 5;
constexpr std::size_t kSizeGoal = 64 * 1024;
// Frames of the winning game: riding along the first lanes, and the first jump.
constexpr int kRiding[2] = {600, 900};
constexpr int kJumping[2] = {2380, 2640};

retro_keyboard_event_t keyboard = nullptr;
bool shutdownAsked = false;

bool environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      keyboard = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN: shutdownAsked = true; return true;
    default: return false;
  }
}

template <typename F>
F entry(void* library, const char* name) {
  auto f = reinterpret_cast<F>(dlsym(library, name));
  if (!f) {
    std::fprintf(stderr, "the core lacks %s\n", name);
    std::exit(2);
  }
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Both threads' time (the core plays the game on a thread of its own).
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double msSince(Steady::time_point t) { return std::chrono::duration<double, std::milli>(Steady::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  int loads = 50;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--loads") == 0) loads = std::max(1, std::atoi(argv[i + 1]));

  void* core = dlopen(RR_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
  if (!core) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  entry<void (*)(retro_environment_t)>(core, "retro_set_environment")(environment);
  entry<void (*)(retro_video_refresh_t)>(core, "retro_set_video_refresh")([](const void*, unsigned, unsigned, size_t) {});
  entry<void (*)(retro_audio_sample_batch_t)>(core, "retro_set_audio_sample_batch")(
      [](const std::int16_t*, size_t frames) { return frames; });
  entry<void (*)(retro_input_poll_t)>(core, "retro_set_input_poll")([] {});
  entry<void (*)(retro_input_state_t)>(core, "retro_set_input_state")(
      [](unsigned, unsigned, unsigned, unsigned) -> std::int16_t { return 0; });
  entry<void (*)()>(core, "retro_init")();
  const auto load = entry<bool (*)(const retro_game_info*)>(core, "retro_load_game");
  const auto run = entry<void (*)()>(core, "retro_run");
  const auto size = entry<size_t (*)()>(core, "retro_serialize_size");
  const auto save = entry<bool (*)(void*, size_t)>(core, "retro_serialize");
  const auto restore = entry<bool (*)(const void*, size_t)>(core, "retro_unserialize");
  if (!load(nullptr)) return 2;

  // The winning script's keys, typed at the frames their times fall in.
  rr::KeyScript script;
  if (const std::string error = rr::loadKeyScript(RR_WIN_SCRIPT, script); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::multimap<long, char> typed;
  for (const auto& key : script.keys)
    typed.insert({static_cast<long>(std::floor(static_cast<double>(key.time) * 122880.0 / 1193180.0)),
                  static_cast<char>(key.key.code())});

  std::vector<double> frameMs;
  std::vector<std::uint8_t> state(size()), last, first;
  for (long frame = 0; frame < 20000 && !shutdownAsked; ++frame) {
    for (auto [at, end] = typed.equal_range(frame); at != end; ++at) {
      const unsigned code = static_cast<unsigned>(at->second);  // RETROK_ codes are ASCII here
      keyboard(true, code, static_cast<std::uint32_t>(at->second), 0);
    }
    const auto start = Steady::now();
    run();
    frameMs.push_back(msSince(start));
    if (!shutdownAsked && save(state.data(), state.size())) last = state;
    if (frame == 0) first = state;
  }
  if (!shutdownAsked) {
    std::printf("the typed game did not end in 20000 frames: no winning state to load\n");
    return 1;
  }
  const double riding = median({frameMs.begin() + kRiding[0], frameMs.begin() + kRiding[1]});
  const double jumping = median({frameMs.begin() + kJumping[0], frameMs.begin() + kJumping[1]});
  std::printf("retro_run a frame: riding %.1f us, jumping %.1f us (median over frames %d-%d and %d-%d)\n",
              riding * 1000, jumping * 1000, kRiding[0], kRiding[1], kJumping[0], kJumping[1]);

  // The state's header says how many of its bytes the keys take.
  const std::uint32_t keys = last[32] | last[33] << 8 | last[34] << 16 | last[35] << 24;
  const std::uint32_t used = 40 + (last[36] | last[37] << 8 | last[38] << 16 | last[39] << 24);
  std::printf("state at the end of the win (frame %zu): %zu bytes (%u used by %u keys)  %s\n", frameMs.size() - 1,
              last.size(), used, keys, last.size() <= kSizeGoal ? "within 64 KB" : "OVER 64 KB");

  // A state of the first frame: what a load costs besides the replay.
  std::vector<double> startMs;
  const double cpuStart = cpuMs();
  for (int i = 0; i < loads; ++i) {
    const auto start = Steady::now();
    if (!restore(first.data(), first.size())) return 1;
    startMs.push_back(msSince(start));
  }
  std::printf("loading a state of the first frame: median %.3f ms, %.3f ms of CPU\n", median(startMs),
              (cpuMs() - cpuStart) / loads);

  std::vector<double> loadMs;
  const double cpuBefore = cpuMs();
  for (int i = 0; i < loads; ++i) {
    const auto start = Steady::now();
    if (!restore(last.data(), last.size())) return 1;
    loadMs.push_back(msSince(start));
  }
  const double cpuPerLoad = (cpuMs() - cpuBefore) / loads;
  std::sort(loadMs.begin(), loadMs.end());
  std::printf("loading it: best %.3f  median %.3f  worst %.3f ms over %d loads, %.3f ms of CPU a load  %s\n",
              loadMs.front(), median(loadMs), loadMs.back(), loads, cpuPerLoad,
              median(loadMs) < kLoadGoalMs ? "under 5 ms" : "OVER 5 ms");

  // The first frame's state claiming the bound's frames, in the documented
  // layout (frames run at offset 12): an hour of the title waiting for a key.
  auto claiming = [&](std::uint64_t frames) {
    std::vector<std::uint8_t> bytes = first;
    for (int i = 0; i < 8; ++i) bytes[12 + i] = static_cast<std::uint8_t>(frames >> (8 * i));
    return bytes;
  };
  // The longest work a state can ask for: past both titles the player never
  // opens the throttle, and the game rides standing still for the hour.
  rr::SaveState standing;
  standing.frames = rr::kMaxStateFrames;
  standing.keys = {{10, rr::Key::character(' ')}, {100, rr::Key::character(' ')}};
  std::vector<std::uint8_t> ridingHour(rr::kStateBytes);
  if (const std::string error = rr::encodeState(standing, ridingHour); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const struct {
    const char* name;
    std::vector<std::uint8_t> state;
  } hours[] = {{"the title for an hour", claiming(rr::kMaxStateFrames)}, {"riding standing still for an hour", ridingHour}};
  for (const auto& hour : hours) {
    std::vector<double> hourMs;
    const double cpuHour = cpuMs();
    const int hourLoads = std::max(1, loads / 10);
    for (int i = 0; i < hourLoads; ++i) {
      const auto start = Steady::now();
      if (!restore(hour.state.data(), hour.state.size())) return 1;
      hourMs.push_back(msSince(start));
    }
    std::sort(hourMs.begin(), hourMs.end());
    std::printf("loading a state at the bound (%llu frames, %s): best %.1f  median %.1f  worst %.1f ms over %d loads,"
                " %.1f ms of CPU a load\n",
                static_cast<unsigned long long>(rr::kMaxStateFrames), hour.name, hourMs.front(), median(hourMs),
                hourMs.back(), hourLoads, (cpuMs() - cpuHour) / hourLoads);
  }
  const auto beyond = claiming(rr::kMaxStateFrames + 1);
  const auto refuseStart = Steady::now();
  const bool refused = !restore(beyond.data(), beyond.size());
  std::printf("a state one frame past the bound: %s in %.3f ms (the core says why in the log)\n", refused ? "refused" : "LOADED", msSince(refuseStart));
  return median(loadMs) < kLoadGoalMs && last.size() <= kSizeGoal && refused ? 0 : 1;
}
