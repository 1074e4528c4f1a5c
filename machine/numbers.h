#pragma once
// The game's number rules: every quantity is a float holding whole numbers
// (or halves), turned into a 16-bit integer only where a service receives it.
#include <cstdint>

namespace rr {

// Nearest integer, halves away from zero; outside -32768..32767 is "Overflow".
std::int16_t roundToInt(float value);

// The counted loop: step and limit are taken once (hidden copies), the test
// runs before every pass, and the variable keeps the value that failed it.
// The body returns false to leave the loop early; then the variable stays
// where it was and the loop reports false.
template <class Body>
bool countedLoop(float& variable, float start, float limit, float step, Body&& body) {
  variable = start;
  while (step < 0 ? variable >= limit : variable <= limit) {
    if (!body()) return false;
    variable += step;
  }
  return true;
}

}  // namespace rr
