// The libretro entry points: the frontend's calls turned into the run's frames,
// keys, pictures and sound. The frontend calls them all on one thread.
#include <libretro.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "hosts/libretro/core_run.h"
#include "hosts/libretro/keyboard_keys.h"
#include "hosts/libretro/pad_input.h"
#include "hosts/libretro/save_state.h"
#include "machine/monitor_colours.h"
#include "media/key_script_file.h"

namespace rr {
namespace {

constexpr const char* kMonitorOption = "ramp_rider_monitor";
constexpr const char* kDemoOption = "ramp_rider_demo";

struct Core {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;

  std::unique_ptr<GameThread> thread;  // from retro_init to retro_deinit
  std::unique_ptr<CoreRun> run;
  CoreRun::Start start;
  std::uint32_t scriptHash = 0;
  PadState pad;
  // The core has no settings file: its pad follows the buttons as they ship.
  PadRules padRules{defaultBindings()};
  bool canDupe = false;
  bool bitmasks = false;  // all the pad's buttons in one question a frame
  bool shutDown = false;
  Monitor monitor = Monitor::display;
  std::uint64_t shownGeneration = 0;  // 0: show the next picture whatever it is
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> pixels{};

  std::mutex typedMutex;  // the keyboard callback may come from another thread
  std::vector<Key> typed;

  // The run and its thread end in retro_unload_game and retro_deinit. A
  // frontend that leaves without them ends the process with its threads:
  // nothing waits on a thread from a static destructor.
  ~Core() {
    (void)run.release();
    (void)thread.release();
  }
};

Core core;

// One log line a line of `text`, each with the program's name once: the
// session's own messages come with it already.
void say(retro_log_level level, const std::string& text) {
  constexpr std::string_view kName = "ramp-rider: ";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(kName)) line.erase(0, kName.size());
    if (core.log) core.log(level, "ramp-rider: %s\n", line.c_str());
    else std::fprintf(stderr, "ramp-rider: %s\n", line.c_str());
  }
}

// The frontend is C: no exception may leave the core. One that would is said
// in the log, and the entry point answers false (or nothing).
template <typename Body>
auto guarded(const char* entry, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& error) {
    say(RETRO_LOG_ERROR, std::string(entry) + ": " + error.what());
  } catch (...) {
    say(RETRO_LOG_ERROR, std::string(entry) + ": an unknown error");
  }
  if constexpr (!std::is_void_v<decltype(body())>) return {};
}

// An option the frontend does not know, or a call before it has given its environment function,
// reads as an empty text; readOptions then falls back to the display colours and no demo.
std::string variable(const char* key) {
  retro_variable var{key, nullptr};
  if (core.environment && core.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value) return var.value;
  return "";
}

void readOptions() {
  const Monitor monitor = monitorNamed(variable(kMonitorOption)).value_or(Monitor::display);
  // The raster stays the same when the colours change, so its generation would not show that it
  // must be sent again.
  if (monitor != core.monitor) core.shownGeneration = 0;
  core.monitor = monitor;
  // This takes effect at the next startRun; a run already going keeps the mode it was started
  // with.
  core.start.demo = variable(kDemoOption) == "enabled";
}

void keyboardEvent(bool down, unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  if (!down) return;
  guarded("the keyboard", [&] {
    if (const auto key = keyboardKey(keycode, character, modifiers)) {
      std::lock_guard lock(core.typedMutex);
      core.typed.push_back(*key);
    }
  });
}

bool startRun() {
  core.run.reset();
  core.pad = {};
  core.padRules.removed(0);
  core.shownGeneration = 0;
  core.shutDown = false;
  std::string error;
  core.run = CoreRun::start(core.start, *core.thread, error);
  if (!core.run) say(RETRO_LOG_ERROR, error);
  return core.run != nullptr;
}

// Sends the run's picture in the monitor's colours. A null picture tells the frontend to repeat
// the last one, which is allowed only if it has said that it can; otherwise even an unchanged
// picture is converted and sent again.
void sendPicture() {
  if (core.run->generation() == core.shownGeneration && core.canDupe) {
    core.video(nullptr, kScreenWidth, kScreenHeight, 0);
    return;
  }
  const Palette& palette = paletteOf(core.monitor);
  std::array<std::uint32_t, 4> colours;
  std::transform(palette.begin(), palette.end(), colours.begin(), packRgb);
  const Raster& raster = core.run->picture();
  // A raster byte is a colour number, and the mask keeps the index within the four palette
  // entries. The pitch given to the frontend below is in bytes, not pixels.
  std::transform(raster.begin(), raster.end(), core.pixels.begin(), [&](std::uint8_t c) { return colours[c & 3]; });
  core.video(core.pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth * sizeof(std::uint32_t));
  core.shownGeneration = core.run->generation();
}

// Each sample is written twice, for left and right, as libretro takes interleaved stereo. Clamping
// before the conversion keeps it in range: 1.5 becomes 32767, and -1.5 becomes -32767.
void sendSound() {
  std::array<float, CoreRun::kSamplesPerFrame> samples;
  core.run->lastFrameSound(samples);
  std::array<std::int16_t, 2 * CoreRun::kSamplesPerFrame> frames;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float value = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
    frames[2 * i] = frames[2 * i + 1] = static_cast<std::int16_t>(value);
  }
  // The frontend may take part of the batch, counted in stereo pairs, so the offset into the array
  // is twice the count done. When it takes nothing the rest is dropped, or the loop would never
  // end.
  for (std::size_t done = 0; done < samples.size();) {
    const std::size_t taken = core.audio(frames.data() + 2 * done, samples.size() - done);
    if (taken == 0) break;
    done += taken;
  }
}

// Both ways give the same layout, one bit per button id. The mask 0xfff keeps ids 0 to 11, the
// range the loop asks for one by one, where id 11 is R.
PadButtons padButtons() {
  if (core.bitmasks)
    return static_cast<PadButtons>(core.inputState(0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK) & 0xfff);
  PadButtons buttons = 0;
  for (unsigned id = 0; id <= RETRO_DEVICE_ID_JOYPAD_R; ++id)
    if (core.inputState(0, RETRO_DEVICE_JOYPAD, 0, id)) buttons |= static_cast<PadButtons>(1u << id);
  return buttons;
}

// The content's hash, read as the session reads a key script (a directory or a
// file over the limit is refused before a byte is read). Answers false, and
// says why in the log, when it is none.
bool hashContent(const std::string& path) {
  std::string bytes;
  if (const std::string error = readScriptFile(path, bytes); !error.empty()) {
    say(RETRO_LOG_ERROR, error);
    return false;
  }
  core.scriptHash = fnv1a({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return true;
}

}  // namespace
}  // namespace rr

using rr::core;

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t environment) {
  core.environment = environment;
  bool noGame = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  static const std::string monitors = [] {
    std::string text = "Monitor colours; ";
    for (const std::string_view name : rr::monitorNames()) text += std::string(name) + "|";
    text.pop_back();
    return text;
  }();
  static const retro_variable variables[] = {
      {rr::kMonitorOption, monitors.c_str()},
      {rr::kDemoOption, "Start in the demo; disabled|enabled"},
      {nullptr, nullptr},
  };
  environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(variables));
  retro_log_callback log{};
  if (environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) core.log = log.log;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t video) { core.video = video; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) { core.audio = audio; }
RETRO_API void retro_set_input_poll(retro_input_poll_t poll) { core.inputPoll = poll; }
RETRO_API void retro_set_input_state(retro_input_state_t state) { core.inputState = state; }
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_init() {
  rr::guarded("retro_init", [] { core.thread = std::make_unique<rr::GameThread>(); });
}
RETRO_API void retro_deinit() {
  rr::guarded("retro_deinit", [] {
    core.run.reset();
    core.thread.reset();
  });
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = {};
  info->library_name = "RAMP-RIDER";
  info->library_version = RR_VERSION;
  info->valid_extensions = "keys";
  // The frontend then hands over a path and need not load the file; retro_load_game uses nothing
  // but that path.
  info->need_fullpath = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  *info = {};
  info->geometry = {rr::kScreenWidth, rr::kScreenHeight, rr::kScreenWidth, rr::kScreenHeight, 4.0f / 3.0f};
  info->timing = {rr::kFramesPerSecond, rr::kAudioRate};
}

// Each entry point that does more than answer runs its body through
// rr::guarded: the body of retro_NAME is NAME.
static bool loadGame(const retro_game_info* game) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!core.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    rr::say(RETRO_LOG_ERROR, "the frontend cannot show XRGB8888 pictures");
    return false;
  }
  static const retro_input_descriptor descriptors[] = {
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Slower (4)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Faster (6)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "Slower (4)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "Faster (6)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Start (title screens)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start (title screens)"},
      {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Break (with Start)"},
      {0, 0, 0, 0, nullptr},
  };
  core.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
  retro_keyboard_callback keyboard{rr::keyboardEvent};
  core.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
  // A state is the run's inputs: complete, of one size, the same on every platform.
  std::uint64_t quirks = 0;
  core.environment(RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS, &quirks);
  core.canDupe = false;
  core.environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &core.canDupe);
  core.bitmasks = core.environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
  rr::readOptions();
  core.start.scriptPath = game && game->path ? game->path : "";
  core.scriptHash = 0;
  if (!core.start.scriptPath.empty() && !rr::hashContent(core.start.scriptPath)) return false;
  return rr::startRun();
}
RETRO_API bool retro_load_game(const retro_game_info* game) {
  return rr::guarded("retro_load_game", [game] { return loadGame(game); });
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() {
  rr::guarded("retro_unload_game", [] { core.run.reset(); });
}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void retro_reset() {
  rr::guarded("retro_reset", [] {
    rr::readOptions();
    rr::startRun();
  });
}

static void runFrame() {
  if (!core.run) return;
  bool updated = false;
  if (core.environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) rr::readOptions();
  core.inputPoll();
  std::vector<rr::Key> keys;
  {
    std::lock_guard lock(core.typedMutex);
    keys.swap(core.typed);
  }
  for (const rr::Key& key : rr::padKeys(core.pad, rr::padButtons(), core.run->frames(), core.padRules)) keys.push_back(key);
  for (const rr::Key& key : keys) core.run->press(key);
  core.run->runFrame();
  rr::sendPicture();
  rr::sendSound();
  // The program has ended: so does the frontend's session with it.
  if (core.run->ended() && !core.shutDown) {
    if (!core.run->failure().empty()) rr::say(RETRO_LOG_ERROR, core.run->failure());
    core.shutDown = true;
    core.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}
RETRO_API void retro_run() { rr::guarded("retro_run", runFrame); }

RETRO_API size_t retro_serialize_size() { return rr::kStateBytes; }

static bool serialize(void* data, size_t size) {
  if (!core.run) return false;
  rr::SaveState state{core.run->demo(), !core.start.scriptPath.empty(), core.scriptHash, core.run->frames(), core.pad,
                      core.run->keys()};
  const std::string error = rr::encodeState(state, {static_cast<std::uint8_t*>(data), size});
  if (!error.empty()) rr::say(RETRO_LOG_WARN, error);
  return error.empty();
}
RETRO_API bool retro_serialize(void* data, size_t size) {
  return rr::guarded("retro_serialize", [&] { return serialize(data, size); });
}

static bool unserialize(const void* data, size_t size) {
  rr::SaveState state;
  std::string error = rr::decodeState({static_cast<const std::uint8_t*>(data), size}, state);
  if (error.empty() && (state.script != !core.start.scriptPath.empty() || state.scriptHash != core.scriptHash))
    error = "the save state is of another key script";
  if (!error.empty()) {
    rr::say(RETRO_LOG_WARN, error);
    return false;
  }
  // The same run played again to the state; a run over, or one of the demo
  // when the state is not (or the other way round), starts afresh.
  if (!core.run || core.run->demo() != state.demo || !core.run->load(state.keys, state.frames)) {
    rr::CoreRun::Start start = core.start;
    start.demo = state.demo;
    core.run.reset();
    core.run = rr::CoreRun::start(start, *core.thread, error);
    if (!core.run) {
      rr::say(RETRO_LOG_ERROR, error);
      return false;
    }
    core.run->replay(state.keys, state.frames);
  }
  core.pad = state.pad;
  rr::holdAsIn(core.pad, core.padRules);
  core.shownGeneration = 0;
  core.shutDown = false;
  return true;
}
RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return rr::guarded("retro_unserialize", [&] { return unserialize(data, size); });
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
