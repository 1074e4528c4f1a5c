/*
 * Schedules one voice by absolute deadlines. A request checks its arguments, waits out the running
 * tone, gives way to a break, then records the new start and end and passes them to the sink.
 * toneEnd_ and lastStart_ are shared with the thread that calls silenceAll, so mutex_ guards them.
 */
#include "machine/speaker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/trace.h"

namespace rr {

int toneUnits(float ticks) {
  const double units = std::floor(double{ticks} * kUnitsPerTick + 0.5);
  return static_cast<int>(std::min(units, 65535.0));
}

Speaker::Speaker(Clock& clock, Keyboard& keyboard) : clock_(clock), keyboard_(keyboard) {}

double Speaker::toneEnd() const {
  std::lock_guard lock(mutex_);
  return toneEnd_;
}

double Speaker::lastStart() const {
  std::lock_guard lock(mutex_);
  return lastStart_;
}

void Speaker::silenceAll() {
  const double now = clock_.now();
  {
    std::lock_guard lock(mutex_);
    toneEnd_ = std::min(toneEnd_, now);
  }
  if (sink_) sink_->silence(now);
  clock_.wake();
}

void Speaker::tone(int frequency, float ticks) {
  if (frequency < 37) fail(ErrorCode::illegalFunctionCall, site::toneFrequency);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(ticks >= 0 && ticks < 65536)) fail(ErrorCode::illegalFunctionCall, site::toneDuration);
  const int units = toneUnits(ticks);
  if (units == 0) {
    silenceAll();
    if (trace_) trace_->write("tone " + std::to_string(frequency) + " 0");
    return;
  }
  // Wait for the running tone; the break key may cut it short.
  const bool waited = clock_.now() < toneEnd();
  // The end is read again each round, since silenceAll may pull it earlier while this thread
  // waits, and waitUntil may return before its deadline.
  for (double end = toneEnd(); clock_.now() < end; end = toneEnd()) clock_.waitUntil(end);
  if (keyboard_.takeBreak()) throw BreakRequested{};

  const double now = clock_.now();
  double start;
  {
    std::lock_guard lock(mutex_);
    // A waiting request starts at the exact end of the old tone, not when it woke.
    start = waited ? toneEnd_ : now;
    toneEnd_ = start + units;
    lastStart_ = start;
  }
  const int divisor = toneDivisor(frequency);
  if (sink_) sink_->play(start, divisor, units);
  if (trace_) trace_->write("tone " + std::to_string(frequency) + ' ' + std::to_string(units));
}

}  // namespace rr
