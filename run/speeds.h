#pragma once
// How fast a replay or the demo may be watched: the row of speeds the speed
// keys step through and the only values --speed accepts. The game's own
// timing never changes; only how fast its clock follows the wall clock.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rr {

inline constexpr std::array<double, 5> kSpeeds{0.5, 1, 2, 4, 8};

// "0.5", "1/2", "1", "2", "4", "8", each also with an "x" after it.
std::optional<double> speedNamed(std::string_view text);
// "0.5", "1", ... : the speeds as the command line and the help name them.
std::string speedName(double speed);
// "0.5, 1, 2, 4 or 8", for messages and the help.
std::string speedChoices();
// The next speed up or down the row (the same at either end).
double fasterSpeed(double speed);
double slowerSpeed(double speed);
// "speed 2x".
std::string speedText(double speed);

}  // namespace rr
