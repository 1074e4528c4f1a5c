#pragma once
// Three presses of the break key within a second leave the game at once, so a
// player can always get out, even where a break only counts as a key.
#include <array>

namespace rr {

class BreakCounter {
 public:
  // Counts a press at `seconds` (any steady time base); answers whether it is
  // the third within one second.
  bool press(double seconds) {
    const bool third = count_ == 2 && seconds - times_[0] <= 1.0;
    if (count_ == 2) times_[0] = times_[1];
    else ++count_;
    times_[static_cast<std::size_t>(count_ - 1)] = seconds;
    return third;
  }

 private:
  std::array<double, 2> times_{};  // the last two presses, oldest first
  int count_ = 0;
};

}  // namespace rr
