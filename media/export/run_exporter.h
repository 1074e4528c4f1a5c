#pragma once
// Turns a run into a video and/or a WAV file as it goes. It watches the run
// beside the host (a RunObserver): it is shown each new picture with the
// game's time, and it is a sink of the speaker's tone schedule. Everything before the game's
// current time is final (tones start at or after it), so frames and samples
// go out while the game runs and nothing is kept but the current picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/audio_renderer.h"
#include "media/export/export_request.h"
#include "media/export/frame_grid.h"
#include "media/observer.h"
#include "machine/screen.h"
#include "machine/speaker.h"

namespace rr {

class VideoWriter;
class WavWriter;

class RunExporter : public RunObserver, public ToneSink {
 public:
  // Checks the request and every destination and starts the writers (and
  // FFmpeg) before the run begins; null and an error text ("PATH: reason")
  // when anything is wrong, leaving no file behind.
  static std::unique_ptr<RunExporter> start(const ExportRequest& request, std::string& error);
  ~RunExporter() override;

  // The raster as it stands from `time` on (tone units; times never fall).
  // Called whenever the picture may have changed, at the latest before the
  // game's time moves on; the generation makes an unchanged picture cheap.
  void showPicture(const Raster& raster, std::uint64_t generation, double time) override;
  ToneSink* toneSink() override { return this; }

  void play(double start, int divisor, int units) override;
  void silence(double at) override;

  // The run ended at `end`: completes every file and puts it in place. An
  // error text, empty on success; on failure no file is left. A run that
  // ended at or before the clip's start leaves nothing to export: no file.
  std::string finish(double end);

 private:
  RunExporter(FrameGrid grid, std::unique_ptr<VideoWriter> video, std::unique_ptr<WavWriter> wav);
  // Hands the writers the current picture for the frames before `time`.
  void advanceTo(double time);
  // Renders the sound up to the sample at `time`.
  void soundTo(double time);

  std::string named_;  // the file a message names
  FrameGrid grid_;
  std::unique_ptr<VideoWriter> video_;
  std::unique_ptr<WavWriter> wav_;
  bool wantsSound_;

  Raster current_{};
  std::uint64_t currentGeneration_ = 0;
  double since_ = 0;
  Raster lastSent_{};
  bool sentAny_ = false;

  ToneRenderer renderer_;
  std::int64_t nextSample_;
  std::vector<float> samples_;
};

}  // namespace rr
