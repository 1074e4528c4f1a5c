/*
 * Runs the game once on a virtual clock and turns the result into files and an exit status. The
 * keys feed the clock, which the platform, the recorder and the trace share. After the run the
 * trace gets its end line, then the recording and the screenshot are written. Errors in setup or
 * saving that are caught here answer 2; otherwise the outcome gives the status.
 */
#include "platform/headless/headless_host.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/files/key_recorder.h"
#include "platform/files/key_script.h"
#include "platform/files/key_script_file.h"
#include "platform/files/png_writer.h"
#include "platform/program.h"
#include "platform/trace.h"
#include "platform/virtual_clock.h"

namespace rr {
int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors) {
  KeyScript script{options.demo ? demoTitleKeys() : std::vector<ScriptedKey>{}, std::nullopt};
  // A keys file replaces the demo's keys, and a bad one ends the run before an old trace file is
  // truncated.
  if (!options.keysPath.empty()) {
    if (std::string error = loadKeyScript(options.keysPath, script); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
  }

  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (options.tracePath == "-") {
    traceOut = &std::cout;
  } else if (!options.tracePath.empty()) {
    traceFile.open(options.tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      errors << "ramp-rider: " << options.tracePath << ": cannot write the trace\n";
      return 2;
    }
    traceOut = &traceFile;
  }

  VirtualClock clock(std::move(script), options.stopAt);
  Platform platform(clock);
  KeyRecorder recorder;
  if (!options.recordPath.empty()) recorder.attach(platform);
  // Trace needs a stream even when tracing is off; the platform is then not given the trace.
  std::ostringstream discard;
  Trace trace(clock, traceOut ? *traceOut : discard);
  if (traceOut) platform.setTrace(&trace);

  const Outcome outcome = runProgram(platform, game);
  if (traceOut) {
    trace.write("end " + outcome.describe());
    traceOut->flush();
  }
  if (outcome.kind == Outcome::Kind::fatal) errors << "ramp-rider: " << outcome.report << '\n';
  // This comes after a fatal outcome too, so the keys that led to it are kept.
  if (!options.recordPath.empty()) {
    if (std::string error = recorder.save(options.recordPath, recordingStopTime(outcome, clock.now())); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
  }
  if (!options.screenshotPath.empty()) {
    if (std::string error = writePng(options.screenshotPath, platform.screen.lastGraphicsPicture()); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
  }
  return outcome.exitStatus();
}

}  // namespace rr
