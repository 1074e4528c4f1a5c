/*
 * Wires the clock, keyboard, screen and speaker together and runs the game on them. A break press
 * silences the speaker at once, on the pressing thread, while the game itself stops later through
 * an exception. runProgram turns a normal return or one of three exception types into an Outcome,
 * printing the report first where there is one.
 */
#include "machine/program.h"

#include "machine/trace.h"

namespace rr {

Platform::Platform(Clock& clock_) : clock(clock_), speaker(clock_, keyboard) {
  keyboard.addPressListener([this](const Key& pressed) {
    if (pressed.isBreak()) speaker.silenceAll();
    // The keyboard has stored the key or set the flag before it calls listeners, so a woken game
    // can find it.
    clock.wake();
  });
  clock.attach(keyboard);
}

void Platform::setTrace(Trace* trace_) {
  trace = trace_;
  keyboard.setTrace(trace_);
  screen.setTrace(trace_);
  speaker.setTrace(trace_);
}

std::string Outcome::describe() const {
  switch (kind) {
    case Kind::win: return "win";
    case Kind::breakKey: return "break";
    case Kind::fatal: return "fatal " + quoted(message);
    case Kind::stopped: return "stopped";
    case Kind::closed: return "closed";
  }
  return "";
}

void endProgram(Platform& platform) {
  // The line end comes before the mode change, so if it scrolls the picture, the raster that
  // setTextMode keeps is the scrolled one.
  platform.screen.newLine();
  if (platform.screen.graphicsMode()) platform.screen.setTextMode();
  platform.speaker.silenceAll();
}

std::string reportLine(const ServiceError& error) {
  return std::string(errorMessage(error.code)) + " at address " + formatLocation(error.where);
}

void fatalError(Platform& platform, const ServiceError& error) {
  Screen& screen = platform.screen;
  screen.newLine();
  screen.writeText(reportLine(error));
  screen.newLine();
  screen.newLine();
  platform.speaker.silenceAll();
}

void breakReport(Platform& platform) {
  platform.screen.newLine();
  platform.screen.writeText("*Break*");
  platform.screen.newLine();
  platform.speaker.silenceAll();
}

Outcome runProgram(Platform& platform, const std::function<void(Platform&)>& game) {
  try {
    game(platform);
    return {Outcome::Kind::win, {}, {}};
  } catch (const ServiceError& error) {
    fatalError(platform, error);
    return {Outcome::Kind::fatal, errorMessage(error.code), reportLine(error)};
  } catch (const BreakRequested&) {
    breakReport(platform);
    return {Outcome::Kind::breakKey, {}, "*Break*"};
  } catch (const RunStopped& stop) {
    // Nothing is printed for this ending, so the report stays empty too.
    platform.speaker.silenceAll();
    return {stop.why == RunStopped::Why::closed ? Outcome::Kind::closed : Outcome::Kind::stopped, {}, {}};
  }
}

}  // namespace rr
