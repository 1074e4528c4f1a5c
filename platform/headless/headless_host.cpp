#include "platform/headless/headless_host.h"

#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <iostream>
#include <sstream>

#include "platform/export/run_exporter.h"
#include "platform/files/key_recorder.h"
#include "platform/files/key_script.h"
#include "platform/files/key_script_file.h"
#include "platform/files/output_file.h"
#include "platform/files/png_writer.h"
#include "platform/program.h"
#include "platform/trace.h"
#include "platform/virtual_clock.h"

namespace rr {
namespace {

// Shows an exporter the picture each time the game's time is about to move on:
// whatever the game drew until then stands from the current time.
class ShowingClock : public Clock {
 public:
  ShowingClock(Clock& inner, std::function<void()> show) : inner_(inner), show_(std::move(show)) {}
  double now() override { return inner_.now(); }
  void waitUntil(double deadline) override {
    show_();
    inner_.waitUntil(deadline);
  }
  void waitForInput() override {
    show_();
    inner_.waitForInput();
  }
  void wake() override { inner_.wake(); }
  void attach(Keyboard& keyboard) override {
    Clock::attach(keyboard);
    inner_.attach(keyboard);
  }

 private:
  Clock& inner_;
  std::function<void()> show_;
};

}  // namespace

int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors) {
  KeyScript script{options.demo ? demoTitleKeys() : std::vector<ScriptedKey>{}, std::nullopt};
  if (!options.keysPath.empty()) {
    if (std::string error = loadKeyScript(options.keysPath, script); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
  }

  // Every export destination is checked, and FFmpeg started, before the run.
  std::unique_ptr<RunExporter> exporter;
  if (!options.videoPath.empty() || !options.audioPath.empty()) {
    // A video must not land on the key script or another output.
    std::vector<RunFile> inputs, outputs;
    if (!options.keysPath.empty() && options.keysPath != "-") inputs.push_back({"--keys", options.keysPath});
    for (const auto& [option, path] : {std::pair{"--video", &options.videoPath}, {"--audio", &options.audioPath},
                                      {"--trace", &options.tracePath}, {"--screenshot", &options.screenshotPath},
                                      {"--record", &options.recordPath}})
      if (!path->empty()) outputs.push_back({option, *path});
    if (std::string clash = checkDistinctFiles(inputs, outputs); !clash.empty()) {
      errors << "ramp-rider: " << clash << '\n';
      return 2;
    }
    ExportRequest request{options.videoPath, options.audioPath, options.videoScale, options.videoFps,
                          options.videoFrom};
    std::string error;
    exporter = RunExporter::start(request, error);
    if (!exporter) {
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

  VirtualClock virtualClock(std::move(script), options.stopAt);
  Platform* shown = nullptr;
  ShowingClock showingClock(virtualClock, [&] {
    if (exporter && shown) exporter->show(shown->screen.raster(), shown->screen.generation(), virtualClock.now());
  });
  Clock& clock = exporter ? static_cast<Clock&>(showingClock) : virtualClock;
  Platform platform(clock);
  shown = &platform;
  if (exporter) platform.speaker.setSink(exporter.get());
  KeyRecorder recorder;
  if (!options.recordPath.empty()) recorder.attach(platform);
  std::ostringstream discard;
  Trace trace(clock, traceOut ? *traceOut : discard);
  if (traceOut) platform.setTrace(&trace);

  const Outcome outcome = runProgram(platform, game);
  if (traceOut) {
    trace.write("end " + outcome.describe());
    traceOut->flush();
  }
  if (outcome.kind == Outcome::Kind::fatal) errors << "ramp-rider: " << outcome.report << '\n';
  if (exporter) {
    if (std::string error = exporter->finish(virtualClock.now()); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
  }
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
