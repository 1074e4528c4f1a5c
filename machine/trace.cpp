/*
 * Writes each call as one stamped line, taking the wall clock for fractional stamps and the game's
 * clock otherwise.
 */
#include "machine/trace.h"

#include <cmath>
#include <cstdio>

#include "machine/clock.h"

namespace rr {

Trace::Trace(Clock& clock, std::ostream& out, bool fractional)
    : clock_(clock), out_(out), fractional_(fractional) {}

void Trace::write(std::string_view call) { writeAt(fractional_ ? clock_.wallNow() : clock_.now(), call); }

void Trace::writeAt(double time, std::string_view call) {
  char stamp[32];
  // Whole stamps are floored first because %.0f alone would round: 7.9 prints as 7, not 8.
  if (fractional_)
    std::snprintf(stamp, sizeof stamp, "%.3f ", time);
  else
    std::snprintf(stamp, sizeof stamp, "%.0f ", std::floor(time));
  out_ << stamp << call << '\n';
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

}  // namespace rr
