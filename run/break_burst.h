#pragma once
// Three presses of the break key within a second leave the program at once, so
// a player can always get out, even where a break only counts as a key. Presses
// exactly a second apart still count as within it.
#include <array>

namespace rr {

class BreakBurst {
 public:
  static constexpr double kSeconds = 1.0;

  // Counts a press at `seconds` (any steady time base); answers whether it is
  // the third within one second.
  bool press(double seconds) {
    // A microsecond of slack: times converted between units may round either way.
    const bool third = count_ == 2 && seconds - times_[0] <= kSeconds + kSlack;
    if (count_ == 2) times_[0] = times_[1];
    else ++count_;
    times_[static_cast<std::size_t>(count_ - 1)] = seconds;
    complete_ = complete_ || third;
    return third;
  }

  // How long after `seconds` one more press would still be the third within
  // a second: 0 when none would, or the third came. A terminal keeps the rest
  // of a burst from the shell for that long.
  double openFor(double seconds) const {
    if (complete_ || count_ == 0) return 0;
    const double left = times_[0] + kSeconds + kSlack - seconds;
    return left > 0 ? left : 0;
  }

 private:
  static constexpr double kSlack = 1e-6;
  std::array<double, 2> times_{};  // the last two presses, oldest first
  int count_ = 0;
  bool complete_ = false;
};

}  // namespace rr
