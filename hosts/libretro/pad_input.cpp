/*
 * Compares a frame's button mask with the one from the call before and turns new presses into
 * keys. padKeys types the keys of buttons that have just gone down, then repeats the latest one if
 * that falls due on this frame. PadState carries what is needed between calls, so the caller keeps
 * one and steps the frame number by one each time.
 */
#include "hosts/libretro/pad_input.h"

#include <libretro.h>

#include <optional>

#include "present/key_repeat.h"

namespace rr {
namespace {

// The typematic delay and rate, in frames of 1/60 s.
constexpr std::uint64_t kDelayFrames = KeyRepeat::kDelayMs * 60 / 1000;
constexpr std::uint64_t kIntervalFrames = KeyRepeat::kIntervalMs * 60 / 1000;

constexpr PadButtons bit(int button) { return static_cast<PadButtons>(1u << button); }

std::optional<Key> keyOf(int button) {
  switch (button) {
    case RETRO_DEVICE_ID_JOYPAD_LEFT:
    case RETRO_DEVICE_ID_JOYPAD_L: return Key::character('4');
    case RETRO_DEVICE_ID_JOYPAD_RIGHT:
    case RETRO_DEVICE_ID_JOYPAD_R: return Key::character('6');
    case RETRO_DEVICE_ID_JOYPAD_A:
    case RETRO_DEVICE_ID_JOYPAD_START: return Key::character(' ');
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<Key> padKeys(PadState& state, PadButtons buttons, std::uint64_t frame) {
  std::vector<Key> keys;
  const PadButtons pressed = buttons & ~state.held;
  const bool breaking = (buttons & bit(RETRO_DEVICE_ID_JOYPAD_SELECT)) && (buttons & bit(RETRO_DEVICE_ID_JOYPAD_START)) &&
                        (pressed & (bit(RETRO_DEVICE_ID_JOYPAD_SELECT) | bit(RETRO_DEVICE_ID_JOYPAD_START)));
  // An older button that is still held does not take over the repeat; it has to be pressed anew.
  if (state.repeating >= 0 && !(buttons & bit(state.repeating))) state.repeating = -1;
  if (breaking) {
    keys.push_back(Key::breakKey());
    state.repeating = -1;
  }
  for (int button = 0; button < 16; ++button) {
    if (!(pressed & bit(button))) continue;
    // Without this Start would also type its space beside the break key.
    if (breaking && (button == RETRO_DEVICE_ID_JOYPAD_START || button == RETRO_DEVICE_ID_JOYPAD_SELECT)) continue;
    if (const auto key = keyOf(button)) {
      keys.push_back(*key);
      state.repeating = button;
      state.since = frame;
    }
  }
  // The age is tested first because the unsigned subtraction below would wrap. A button down at
  // frame 100 repeats at 100 + kDelayFrames, then every kIntervalFrames.
  if (state.repeating >= 0 && !(pressed & bit(state.repeating)) && frame >= state.since + kDelayFrames &&
      (frame - state.since - kDelayFrames) % kIntervalFrames == 0)
    keys.push_back(*keyOf(state.repeating));
  state.held = buttons;
  return keys;
}

}  // namespace rr
