/*
 * Turns a count into a deadline and waits again after each early wake.
 */
#include "machine/clock.h"

namespace rr {

void busyPause(Clock& clock, double counts) {
  const double end = clock.now() + counts * kUnitsPerCount;
  while (clock.now() < end) clock.waitUntil(end);
}

}  // namespace rr
