#include "media/export/run_exporter.h"

#include <signal.h>

#include <algorithm>

#include "media/export/ffmpeg_video.h"
#include "media/export/gif_video.h"
#include "media/export/video_writer.h"
#include "media/export/wav_writer.h"

namespace rr {
namespace {

constexpr std::size_t kRenderBlock = 4800;

}  // namespace

std::unique_ptr<RunExporter> RunExporter::start(const ExportRequest& request, std::string& error) {
  // A file that outgrows the size limit fails its write (File too large) and
  // is reported, instead of ending the program; FFmpeg inherits this too
  // (Windows has no such signal).
#if defined(SIGXFSZ)
  signal(SIGXFSZ, SIG_IGN);
#endif
  FrameGrid grid{60, static_cast<double>(request.from)};
  std::unique_ptr<VideoWriter> video;
  if (!request.videoPath.empty()) {
    const auto settings = videoSettings(request, error);
    if (!settings) return nullptr;
    grid.fps = settings->fps;
    video = settings->format == VideoFormat::gif ? startGifVideo(*settings, request.videoPath, error)
                                                 : startFfmpegVideo(*settings, request.videoPath, request.ffmpeg, error);
    if (!video) return nullptr;
  }
  std::unique_ptr<WavWriter> wav;
  if (!request.audioPath.empty()) {
    wav = WavWriter::start(request.audioPath, error);
    if (!wav) return nullptr;
  }
  auto exporter = std::unique_ptr<RunExporter>(new RunExporter(grid, std::move(video), std::move(wav)));
  exporter->named_ = request.videoPath.empty() ? request.audioPath : request.videoPath;
  return exporter;
}

RunExporter::RunExporter(FrameGrid grid, std::unique_ptr<VideoWriter> video, std::unique_ptr<WavWriter> wav)
    : grid_(grid),
      video_(std::move(video)),
      wav_(std::move(wav)),
      wantsSound_(wav_ || (video_ && video_->wantsSound())),
      nextSample_(audioSampleAt(grid.origin)) {
  samples_.resize(kRenderBlock);
}

RunExporter::~RunExporter() = default;

void RunExporter::showPicture(const Raster& raster, std::uint64_t generation, double time) {
  if (time > since_) advanceTo(time);
  if (generation != currentGeneration_) {
    current_ = raster;
    currentGeneration_ = generation;
  }
}

void RunExporter::advanceTo(double time) {
  soundTo(since_);
  // The current picture stood over [since_, time): it is on the frames whose moments fall there.
  const std::int64_t first = grid_.frameAtOrAfter(since_);
  if (video_ && first < grid_.frameAtOrAfter(time) && (!sentAny_ || current_ != lastSent_)) {
    video_->picture(first, current_);
    lastSent_ = current_;
    sentAny_ = true;
  }
  since_ = time;
  soundTo(time);
}

void RunExporter::soundTo(double time) {
  if (!wantsSound_) return;
  const std::int64_t end = audioSampleAt(time);
  while (nextSample_ < end) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(end - nextSample_, kRenderBlock));
    const std::span<float> block(samples_.data(), count);
    renderer_.render(nextSample_, block);
    nextSample_ += static_cast<std::int64_t>(count);
    if (video_ && video_->wantsSound()) video_->sound(block);
    if (wav_) wav_->write(block);
  }
}

void RunExporter::play(double start, int divisor, int units) { renderer_.play(start, divisor, units); }

void RunExporter::silence(double at) { renderer_.silence(at); }

std::string RunExporter::finish(double end) {
  if (end <= grid_.origin) {
    // Nothing of the run comes after the clip's start: the writers go without a file.
    video_.reset();
    wav_.reset();
    return named_ + ": nothing was left to export: the run ended at " + std::to_string(static_cast<std::int64_t>(end)) +
           " tone units, at or before --video-from " + std::to_string(static_cast<std::int64_t>(grid_.origin));
  }
  if (end > since_) advanceTo(end);
  soundTo(end);
  std::string error;
  if (video_) {
    const std::int64_t frames = grid_.frameCount(end);
    // A clip that starts at or after the end still shows the last picture.
    if (!sentAny_) video_->picture(0, current_);
    error = video_->finish(frames);
    video_.reset();
  }
  if (wav_) {
    std::string wavError = wav_->finish();
    if (error.empty()) error = std::move(wavError);
    wav_.reset();
  }
  return error;
}

}  // namespace rr
