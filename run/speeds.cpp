/*
 * Speeds become text and text becomes speeds through one formatter, so what is printed is also
 * what is accepted. The neighbouring speed comes from a binary search, which needs kSpeeds in
 * ascending order.
 */
#include "run/speeds.h"

#include <algorithm>
#include <sstream>

namespace rr {
std::string speedName(double speed) {
  std::ostringstream text;
  text << speed;
  return text.str();
}

std::optional<double> speedNamed(std::string_view text) {
  if (text.ends_with('x')) text.remove_suffix(1);
  if (text == "1/2") return kSpeeds.front();
  for (const double speed : kSpeeds)
    if (text == speedName(speed)) return speed;
  return std::nullopt;
}

std::string speedChoices() {
  std::string text;
  for (std::size_t i = 0; i < kSpeeds.size(); ++i) {
    if (i) text += i + 1 == kSpeeds.size() ? " or " : ", ";
    text += speedName(kSpeeds[i]);
  }
  return text;
}

double fasterSpeed(double speed) {
  const auto next = std::upper_bound(kSpeeds.begin(), kSpeeds.end(), speed);
  return next == kSpeeds.end() ? kSpeeds.back() : *next;
}

double slowerSpeed(double speed) {
  // This finds the first speed not below the given one, so the entry before it is strictly slower:
  // 2 gives 1.
  const auto at = std::lower_bound(kSpeeds.begin(), kSpeeds.end(), speed);
  return at == kSpeeds.begin() ? kSpeeds.front() : *(at - 1);
}

std::string speedText(double speed) { return "speed " + speedName(speed) + "x"; }

}  // namespace rr
