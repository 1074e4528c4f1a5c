#pragma once
// A save state is the run's inputs, not its memory: the keys with the frames
// they came at, the frames run, the pad as the last frame left it, and what
// the run started from (the demo, a key script). Loading one plays those
// inputs again on a fresh machine. The format (docs/libretro-save-state.md) is
// fixed and versioned, little-endian, kStateBytes long whatever it holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hosts/libretro/core_run.h"
#include "hosts/libretro/pad_input.h"
#include "media/packed_bytes.h"  // fnv1a, the script's check
#include "machine/virtual_clock.h"

namespace rr {

inline constexpr std::size_t kStateBytes = 64 * 1024;
inline constexpr std::uint16_t kStateVersion = 1;
// The longest run a state may hold: the frames of a headless run's time limit
// (about an hour), rounded up. Loading a state plays all its frames again, so a
// state may claim no more than that; a longer run cannot be saved.
inline constexpr std::uint64_t kMaxStateFrames =
    (VirtualClock::kDefaultStopAt * kTicksPerUnit + kTicksPerFrame - 1) / kTicksPerFrame;

struct SaveState {
  bool demo = false;
  bool script = false;             // started from a key script
  std::uint32_t scriptHash = 0;    // FNV-1a of the script's bytes
  std::uint64_t frames = 0;
  PadState pad;
  std::vector<FrameKey> keys;
  bool operator==(const SaveState&) const = default;
};

// Answers "" or why the state does not fit (too many keys, too many frames).
std::string encodeState(const SaveState& state, std::span<std::uint8_t> out);
// Answers "" or why the bytes are not a state this core can load.
std::string decodeState(std::span<const std::uint8_t> in, SaveState& state);

}  // namespace rr
