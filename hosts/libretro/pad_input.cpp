#include "hosts/libretro/pad_input.h"

#include <libretro.h>

#include <array>
#include <optional>

#include "present/key_repeat.h"

namespace rr {
namespace {

// The typematic delay and rate, in frames of 1/60 s.
constexpr std::uint64_t kDelayFrames = KeyRepeat::kDelayMs * 60 / 1000;
constexpr std::uint64_t kIntervalFrames = KeyRepeat::kIntervalMs * 60 / 1000;

constexpr PadButtons bit(int button) { return static_cast<PadButtons>(1u << button); }

// The RetroPad's buttons by SDL's game controller names, as the bindings hold
// them; nullptr for the triggers, which the bindings have no name for.
const char* nameOf(int button) {
  static constexpr std::array<const char*, 16> kNames = [] {
    std::array<const char*, 16> names{};
    names[RETRO_DEVICE_ID_JOYPAD_B] = "b";
    names[RETRO_DEVICE_ID_JOYPAD_Y] = "y";
    names[RETRO_DEVICE_ID_JOYPAD_SELECT] = "back";
    names[RETRO_DEVICE_ID_JOYPAD_START] = "start";
    names[RETRO_DEVICE_ID_JOYPAD_UP] = "dpup";
    names[RETRO_DEVICE_ID_JOYPAD_DOWN] = "dpdown";
    names[RETRO_DEVICE_ID_JOYPAD_LEFT] = "dpleft";
    names[RETRO_DEVICE_ID_JOYPAD_RIGHT] = "dpright";
    names[RETRO_DEVICE_ID_JOYPAD_A] = "a";
    names[RETRO_DEVICE_ID_JOYPAD_X] = "x";
    names[RETRO_DEVICE_ID_JOYPAD_L] = "leftshoulder";
    names[RETRO_DEVICE_ID_JOYPAD_R] = "rightshoulder";
    names[RETRO_DEVICE_ID_JOYPAD_L3] = "leftstick";
    names[RETRO_DEVICE_ID_JOYPAD_R3] = "rightstick";
    return names;
  }();
  return button >= 0 && button < 16 ? kNames[static_cast<std::size_t>(button)] : nullptr;
}

// The key a button's action gives the game: the core has no window or page
// to pause or mute, so only an action with a game key types one.
std::optional<Key> keyOf(const PadAction& action) {
  switch (action.kind) {
    case PadAction::Kind::none: break;
    case PadAction::Kind::key: return action.key;
    case PadAction::Kind::breakKey: return Key::breakKey();
    case PadAction::Kind::command:
      if (const char key = actionRow(action.command).gameKey) return Key::character(static_cast<unsigned char>(key));
      break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Key> padKeys(PadState& state, PadButtons buttons, std::uint64_t frame, PadRules& rules) {
  std::vector<Key> keys;
  const PadButtons pressed = buttons & ~state.held, released = state.held & ~buttons;
  for (int button = 0; button < 16; ++button)
    if (const char* name = nameOf(button); name && (released & bit(button))) rules.up(0, name);
  if (state.repeating >= 0 && !(buttons & bit(state.repeating))) state.repeating = -1;
  for (int button = 0; button < 16; ++button) {
    const char* name = nameOf(button);
    if (!name || !(pressed & bit(button))) continue;
    const std::optional<Key> key = keyOf(rules.down(0, name));
    if (!key) continue;
    keys.push_back(*key);
    if (key->isBreak()) {
      state.repeating = -1;
    } else {
      state.repeating = button;
      state.since = frame;
    }
  }
  if (state.repeating >= 0 && !(pressed & bit(state.repeating)) && frame >= state.since + kDelayFrames &&
      (frame - state.since - kDelayFrames) % kIntervalFrames == 0)
    if (const std::optional<Key> key = keyOf(rules.down(0, nameOf(state.repeating)))) keys.push_back(*key);
  state.held = buttons;
  return keys;
}

void holdAsIn(const PadState& state, PadRules& rules) {
  rules.removed(0);
  for (int button = 0; button < 16; ++button)
    if (const char* name = nameOf(button); name && (state.held & bit(button))) rules.down(0, name);
}

}  // namespace rr
