#include "machine/numbers.h"

#include <cmath>

#include "machine/errors.h"

namespace rr {

std::int16_t roundToInt(float value) {
  // Only the half bit decides: magnitude + 0.5, fraction dropped, sign back.
  const double magnitude = std::floor(std::fabs(double{value}) + 0.5);
  const double rounded = std::signbit(value) ? -magnitude : magnitude;
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) fail(ErrorCode::overflow, site::roundToInt);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace rr
