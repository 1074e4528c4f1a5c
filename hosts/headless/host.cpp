#include "hosts/headless/host.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "media/export/run_exporter.h"
#include "media/file_clash.h"
#include "run/host.h"
#include "sys/stop_signals.h"
#include "run/session.h"

namespace rr {
namespace {

class NoDisplay : public Host {
 public:
  void showPicture(const Raster&, std::uint64_t, double) override {}
  void reportHeld(std::string_view) override {}
  void runEnded() override {}
};

// A video must not land on the key script or on another output.
std::string checkExportPlaces(const HostOptions& options) {
  std::vector<RunFile> inputs, outputs;
  if (!options.keysPath.empty() && options.keysPath != "-") inputs.push_back({"--keys", options.keysPath});
  const std::pair<const char*, const std::string*> named[] = {
      {"--video", &options.videoPath}, {"--audio", &options.audioPath}, {"--trace", &options.tracePath},
      {"--screenshot", &options.screenshotPath}, {"--record", &options.recordPath}};
  for (const auto& [option, path] : named)
    if (!path->empty()) outputs.push_back({option, *path});
  return checkDistinctFiles(inputs, outputs);
}

}  // namespace

int runHeadless(const HostOptions& options, const GameFunction& game, std::ostream& errors, RunObserver* observer) {
  const bool exporting = !options.videoPath.empty() || !options.audioPath.empty();
  if (exporting) {
    if (const std::string clash = checkExportPlaces(options); !clash.empty()) {
      errors << "ramp-rider: " << clash << '\n';
      return 2;
    }
  }
  NoDisplay host;
  Session session(options, host);
  if (!session.open(errors)) return 2;
  // The export's places are checked, and FFmpeg started, before the run.
  std::unique_ptr<RunExporter> exporter;
  if (exporting) {
    std::string error;
    exporter = RunExporter::start({options.videoPath, options.audioPath, options.videoScale, options.videoFps,
                                   options.videoFrom},
                                  error);
    if (!exporter) {
      errors << "ramp-rider: " << error << '\n';
      return 2;
    }
    session.addObserver(*exporter);
  }
  if (observer) session.addObserver(*observer);
  {
    posix::SignalWatch signals([&](int signal) { session.endBySignal(signal); });
    session.play(game);
  }
  // The export is one more output: its failure gives the same status as theirs.
  const std::string exportError = exporter ? exporter->finish(session.scheduleClock().now()) : "";
  const int status = session.finish(errors);
  if (exportError.empty()) return status;
  errors << "ramp-rider: " << exportError << '\n';
  return 2;
}

}  // namespace rr
