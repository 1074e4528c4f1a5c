#pragma once
// The services together, and the program's start, normal end and reports.
#include <functional>
#include <string>

#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "machine/speaker.h"

namespace rr {

class Trace;

// The machine the game runs on. Start state: a cleared text screen with the
// cursor at its top-left, no key waiting, the break flag clear, silence.
struct Platform {
  explicit Platform(Clock& clock);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Connects the trace (or nullptr) to every service.
  void setTrace(Trace* trace);

  Clock& clock;
  Keyboard keyboard;
  Screen screen;
  Speaker speaker;
  Trace* trace = nullptr;
};

// How a run ended.
struct Outcome {
  enum class Kind { win, breakKey, fatal, stopped, closed } kind;
  std::string message;  // the fatal error's message
  std::string report;   // the report line shown on the screen ("" after a win)
  int exitStatus() const { return kind == Kind::fatal ? 1 : 0; }
  // "win", "break", "fatal \"Overflow\"", "stopped".
  std::string describe() const;
};

// "<message> at address XXXX:XXXX".
std::string reportLine(const ServiceError& error);

// The normal end after the win: a line end, back to the text screen, silence.
void endProgram(Platform& platform);
// The fatal error report: a line end, "<message> at address XXXX:XXXX", two line
// ends, silence; the picture stays.
void fatalError(Platform& platform, const ServiceError& error);
// The break report: a line end, "*Break*", a line end, silence; the picture stays.
void breakReport(Platform& platform);

// Runs the game (which returns only after endProgram) and turns every way a
// run can stop into its outcome, printing the reports.
Outcome runProgram(Platform& platform, const std::function<void(Platform&)>& game);

}  // namespace rr
