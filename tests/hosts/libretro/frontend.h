#pragma once
// A small libretro frontend for the tests: loads the core with dlopen, runs
// frames with scripted buttons and typed keys, keeps the pictures' hashes, the
// last picture and every sample. The core is one per process, as in any
// frontend.
#include <libretro.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rr::test {

class Frontend {
 public:
  static Frontend& get();
  // Before the first get(): the core to load instead of the one built beside the tests.
  static void useCore(const char* path);

  // nullptr: no content. Answers whether the core took it.
  bool load(const char* content, bool demo = false, const std::string& monitor = "display");
  void unload();
  // Runs frames with these buttons held (RETRO_DEVICE_ID_JOYPAD_* bits).
  void run(int frames, std::uint16_t buttons = 0);
  // A key going down and up, typed before the next frame.
  void type(unsigned keycode, std::uint32_t character, std::uint16_t modifiers = 0);

  std::vector<std::uint8_t> save();
  bool restore(const std::vector<std::uint8_t>& state);

  // What the core gave, frame by frame.
  std::vector<std::uint32_t> picture;      // the last picture (XRGB8888)
  std::vector<std::uint64_t> hashes;       // each frame's picture, a duplicate as the one before
  std::vector<std::int16_t> sound;         // left channel
  int duplicates = 0;
  bool stereoEqual = true;  // every sample the same on both channels
  bool shutdownAsked = false;
  std::vector<std::string> log;  // the lines the core wrote to the frontend's log
  unsigned width = 0, height = 0;
  retro_system_av_info av{};
  std::vector<retro_input_descriptor> descriptors;
  std::string monitor = "display", demo = "disabled";

  // The core's entry points.
  bool (*loadGame)(const retro_game_info*);
  void (*unloadGame)();
  void (*runFrame)();
  void (*deinit)();
  void (*reset)();
  size_t (*stateSize)();
  bool (*serialize)(void*, size_t);
  bool (*unserialize)(const void*, size_t);
  void (*systemInfo)(retro_system_info*);
  void (*avInfo)(retro_system_av_info*);

 private:
  Frontend();
  static bool environment(unsigned command, void* data);
  static void video(const void* data, unsigned width, unsigned height, size_t pitch);
  static size_t audio(const std::int16_t* data, size_t frames);
  static std::int16_t input(unsigned port, unsigned device, unsigned index, unsigned id);
  static void logLine(retro_log_level level, const char* format, ...);

  std::uint16_t buttons_ = 0;
  retro_keyboard_event_t keyboard_ = nullptr;
};

// The player's pad at a frame: A on the titles, the throttle on the shoulders
// and the pad's sides, held or tapped.
std::uint16_t playerPad(int frame);

// The picture hash the frontend keeps.
std::uint64_t pictureHash(const std::uint32_t* pixels, std::size_t count);

}  // namespace rr::test
