// The smallest core that ends its content: a black picture and silence each
// frame, and at frame 30 it asks the frontend to shut down, as the game's core
// does when the game has ended. It allocates nothing and starts no thread, so
// whatever the frontend does at the end of content it does for every core.
#include <libretro.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {
retro_environment_t environment;
retro_video_refresh_t video;
retro_audio_sample_batch_t audio;
retro_input_poll_t inputPoll;
unsigned frames = 0;
std::array<std::uint32_t, 320 * 200> pixels{};
std::array<std::int16_t, 2 * 800> sound{};
}  // namespace

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }
RETRO_API void retro_set_environment(retro_environment_t e) {
  bool yes = true;
  environment = e;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &yes);
}
RETRO_API void retro_set_video_refresh(retro_video_refresh_t v) { video = v; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t a) { audio = a; }
RETRO_API void retro_set_input_poll(retro_input_poll_t p) { inputPoll = p; }
RETRO_API void retro_set_input_state(retro_input_state_t) {}
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}
RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof *info);
  info->library_name = "shutdown";
  info->library_version = "1";
  info->valid_extensions = "keys";
  info->need_fullpath = true;
}
RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  std::memset(info, 0, sizeof *info);
  info->geometry = {320, 200, 320, 200, 4.0f / 3.0f};
  info->timing = {60, 48000};
}
RETRO_API bool retro_load_game(const retro_game_info*) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  frames = 0;
  return environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
}
RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void retro_reset() { frames = 0; }
RETRO_API void retro_run() {
  inputPoll();
  video(pixels.data(), 320, 200, 320 * sizeof(std::uint32_t));
  audio(sound.data(), sound.size() / 2);
  if (++frames == 30) environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
