/*
 * Loads a libretro core as a shared library and plays the frontend's part for the tests. The
 * constructor binds the core's entry points, hands it the static callbacks and starts it; load()
 * then clears the records and begins a game, and each run() steps frames. While a frame runs the
 * core calls back into video, audio and input, which reach the one object through a file-wide
 * pointer and fill its public fields for the tests to compare.
 */
#include "tests/hosts/libretro/frontend.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace rr::test {
namespace {

#if defined(_WIN32)
void* openCore(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }
void* symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
std::string openError() { return "the core does not load (Windows error " + std::to_string(GetLastError()) + ")"; }
#else
// RTLD_NOW resolves every symbol here, so a core with a missing dependency fails at load and not
// in the middle of a test.
void* openCore(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
void* symbol(void* library, const char* name) { return dlsym(library, name); }
std::string openError() { return dlerror(); }
#endif

template <typename F>
void bind(void* library, F& function, const char* name) {
  // The signature is taken from the variable's declared type and nothing checks it against the
  // core, so the two must match.
  function = reinterpret_cast<F>(symbol(library, name));
  if (!function) throw std::runtime_error(std::string("the core lacks ") + name);
}

// libretro's callbacks carry no user pointer, so the static functions find their object here.
Frontend* self = nullptr;  // the callbacks' frontend, set before the core may call
#if defined(RR_LIBRETRO_CORE)
const char* corePath = RR_LIBRETRO_CORE;
#else
const char* corePath = nullptr;
#endif

}  // namespace

std::uint64_t pictureHash(const std::uint32_t* pixels, std::size_t count) {
  // Each step mixes in a whole 32-bit pixel, and the order of pixels counts. An empty picture
  // gives the starting value.
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ pixels[i]) * 1099511628211ull;
  return hash;
}

// Only the pointer is kept, so the string must live until the first get(); after that a call
// changes nothing.
void Frontend::useCore(const char* path) { corePath = path; }

// Depends on the frame number alone, so a run resumed from a state gets the same buttons again.
// The taps fall on 402, 405 and so on to 459: twenty presses with two released frames between
// them.
std::uint16_t playerPad(int frame) {
  auto bit = [](unsigned id) { return static_cast<std::uint16_t>(1u << id); };
  if (frame == 10 || frame == 100) return bit(RETRO_DEVICE_ID_JOYPAD_A);
  if (frame >= 130 && frame < 220) return bit(RETRO_DEVICE_ID_JOYPAD_R);
  if (frame >= 400 && frame < 460 && frame % 3 == 0) return bit(RETRO_DEVICE_ID_JOYPAD_RIGHT);
  if (frame >= 900 && frame < 910) return bit(RETRO_DEVICE_ID_JOYPAD_L);
  return 0;
}

Frontend& Frontend::get() {
  static Frontend frontend;
  return frontend;
}

Frontend::Frontend() {
  self = this;
  void* library = corePath ? openCore(corePath) : nullptr;
  if (!library) throw std::runtime_error(corePath ? openError() : "no core named");
  void (*setEnvironment)(retro_environment_t);
  void (*setVideo)(retro_video_refresh_t);
  void (*setAudio)(retro_audio_sample_batch_t);
  void (*setPoll)(retro_input_poll_t);
  void (*setInput)(retro_input_state_t);
  void (*init)();
  // Everything is bound before the core is first called, so a missing entry point throws before
  // any of it has run.
  bind(library, setEnvironment, "retro_set_environment");
  bind(library, setVideo, "retro_set_video_refresh");
  bind(library, setAudio, "retro_set_audio_sample_batch");
  bind(library, setPoll, "retro_set_input_poll");
  bind(library, setInput, "retro_set_input_state");
  bind(library, init, "retro_init");
  bind(library, loadGame, "retro_load_game");
  bind(library, unloadGame, "retro_unload_game");
  bind(library, runFrame, "retro_run");
  bind(library, deinit, "retro_deinit");
  bind(library, reset, "retro_reset");
  bind(library, stateSize, "retro_serialize_size");
  bind(library, serialize, "retro_serialize");
  bind(library, unserialize, "retro_unserialize");
  bind(library, systemInfo, "retro_get_system_info");
  bind(library, avInfo, "retro_get_system_av_info");
  // The environment callback goes first because the core may use it at once, and libretro wants it
  // set before retro_init.
  setEnvironment(environment);
  setVideo(video);
  setAudio(audio);
  setPoll([] {});
  setInput(input);
  init();
}

bool Frontend::environment(unsigned command, void* data) {
  Frontend& f = *self;
  switch (command) {
    case RETRO_ENVIRONMENT_GET_CAN_DUPE: *static_cast<bool*>(data) = true; return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      // Other formats are refused because video() copies four bytes a pixel.
      return *static_cast<retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      // The core gets a pointer into our own string, which load() may reassign for the next game.
      if (std::strcmp(variable->key, "ramp_rider_monitor") == 0) variable->value = f.monitor.c_str();
      else if (std::strcmp(variable->key, "ramp_rider_demo") == 0) variable->value = f.demo.c_str();
      else return false;
      return true;
    }
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      f.descriptors.clear();
      // The list has no count; an entry with a null description ends it.
      for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d) f.descriptors.push_back(*d);
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      f.keyboard_ = static_cast<const retro_keyboard_callback*>(data)->callback;
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN: f.shutdownAsked = true; return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE: static_cast<retro_log_callback*>(data)->log = logLine; return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SET_SERIALIZATION_QUIRKS: return true;
    default: return false;
  }
}

void Frontend::video(const void* data, unsigned width, unsigned height, size_t pitch) {
  Frontend& f = *self;
  if (data) {
    f.width = width;
    f.height = height;
    f.picture.resize(std::size_t{width} * height);
    // Copied row by row, since pitch is in bytes and may be more than width * 4.
    for (unsigned y = 0; y < height; ++y)
      std::memcpy(f.picture.data() + std::size_t{y} * width, static_cast<const char*>(data) + y * pitch, width * 4);
  } else {
    ++f.duplicates;
  }
  // Duplicates are hashed too, so an index into hashes stays a frame number.
  f.hashes.push_back(pictureHash(f.picture.data(), f.picture.size()));
}

// Samples arrive interleaved, left then right: 800 frames are 1600 values and add 800 to sound.
// Returning frames tells the core that all were taken.
size_t Frontend::audio(const std::int16_t* data, size_t frames) {
  Frontend& f = *self;
  for (size_t i = 0; i < frames; ++i) {
    f.sound.push_back(data[2 * i]);
    if (data[2 * i] != data[2 * i + 1]) f.stereoEqual = false;
  }
  return frames;
}

std::int16_t Frontend::input(unsigned port, unsigned device, unsigned, unsigned id) {
  // The bound on id keeps the shift inside the 16 button bits; any other query reads as not
  // pressed.
  return port == 0 && device == RETRO_DEVICE_JOYPAD && id < 16 && (self->buttons_ >> id & 1);
}

void Frontend::logLine(retro_log_level, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  self->log.emplace_back(line);
}

bool Frontend::load(const char* content, bool demoOn, const std::string& monitorName) {
  // Both options are set before loadGame, as the core may ask for them while it loads.
  demo = demoOn ? "enabled" : "disabled";
  monitor = monitorName;
  picture.clear();
  hashes.clear();
  sound.clear();
  duplicates = 0;
  stereoEqual = true;
  shutdownAsked = false;
  log.clear();
  // Only the path is passed, with no data, so reading the file is left to the core.
  retro_game_info info{content, nullptr, 0, nullptr};
  const bool loaded = loadGame(content ? &info : nullptr);
  avInfo(&av);
  return loaded;
}

void Frontend::unload() { unloadGame(); }

void Frontend::run(int frames, std::uint16_t buttons) {
  // The buttons stay held for all the frames and until the next run(), whose default of 0 releases
  // them.
  buttons_ = buttons;
  for (int i = 0; i < frames; ++i) runFrame();
}

void Frontend::type(unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  // Needs a core that has already registered its keyboard callback.
  keyboard_(true, keycode, character, modifiers);
  keyboard_(false, keycode, character, modifiers);
}

std::vector<std::uint8_t> Frontend::save() {
  std::vector<std::uint8_t> state(stateSize());
  // An empty vector tells the caller that the core could not save.
  if (!serialize(state.data(), state.size())) state.clear();
  return state;
}

bool Frontend::restore(const std::vector<std::uint8_t>& state) { return unserialize(state.data(), state.size()); }

}  // namespace rr::test
