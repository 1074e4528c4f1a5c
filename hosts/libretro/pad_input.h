#pragma once
// The RetroPad as the game's keys, by the pad rules every host shares
// (present/pad_rules.h): its buttons go by SDL's names ("a", "dpright",
// "start", "back" for Select) through the same bindings, so left or the left
// shoulder types 4, right or the right shoulder 6, A or Start a space (the
// title screens), Select with Start is the break key. The last such button
// held repeats as a held key does, timed in frames so that a run replays
// exactly.
#include <cstdint>
#include <vector>

#include "machine/key.h"
#include "present/pad_rules.h"

namespace rr {

// The buttons by the frontend's numbering (RETRO_DEVICE_ID_JOYPAD_*), one bit each.
using PadButtons = std::uint16_t;

struct PadState {
  PadButtons held = 0;
  int repeating = -1;      // the button that repeats, -1 for none
  std::uint64_t since = 0;  // the frame it went down
  bool operator==(const PadState&) const = default;
};

// The keys this frame's buttons type, in order; `state` and `rules` move on to them.
std::vector<Key> padKeys(PadState& state, PadButtons buttons, std::uint64_t frame, PadRules& rules);

// `rules` holding the buttons `state` holds (after a save state is loaded).
void holdAsIn(const PadState& state, PadRules& rules);

}  // namespace rr
