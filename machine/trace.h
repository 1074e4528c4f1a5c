#pragma once
// The call trace: one line per service call the game makes, stamped with the
// clock's time ("<t> <operation> <arguments>").
#include <ostream>
#include <string>
#include <string_view>

namespace rr {

class Clock;

class Trace {
 public:
  // fractional: stamp wall-clock times with three decimals instead of whole units.
  Trace(Clock& clock, std::ostream& out, bool fractional = false);
  void write(std::string_view call);
  void writeAt(double time, std::string_view call);

 private:
  Clock& clock_;
  std::ostream& out_;
  bool fractional_;
};

// A text argument in the trace's quoting.
std::string quoted(std::string_view text);

}  // namespace rr
