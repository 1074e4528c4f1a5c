#include "media/export/ffmpeg_video.h"

#include <cmath>
#include <vector>

#include "media/audio_renderer.h"
#include "media/export/ffmpeg_process.h"
#include "media/export/matroska_feed.h"
#include "media/export/export_file.h"

namespace rr {
namespace {

// Sound goes out in blocks of 100 ms, a whole number of milliseconds each.
constexpr std::size_t kSoundBlock = kAudioRate / 10;

class FfmpegVideo : public VideoWriter {
 public:
  FfmpegVideo(const VideoSettings& settings, std::unique_ptr<ExportFile> output,
              std::unique_ptr<FfmpegProcess> process)
      : fps_(settings.fps), output_(std::move(output)), process_(std::move(process)) {
    send(MatroskaFeed::header(kScreenWidth, kScreenHeight, kAudioRate));
    pending_.reserve(kSoundBlock);
  }

  void picture(std::int64_t frame, const Raster& raster) override {
    for (std::size_t i = 0; i < raster.size(); ++i) {
      const Rgb colour = kPalette[raster[i] & 3];
      rgb_[3 * i] = colour.r;
      rgb_[3 * i + 1] = colour.g;
      rgb_[3 * i + 2] = colour.b;
    }
    sendPicture(frame);
  }

  void sound(std::span<const float> samples) override {
    while (!samples.empty()) {
      const std::size_t take = std::min(samples.size(), kSoundBlock - pending_.size());
      pending_.insert(pending_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
      samples = samples.subspan(take);
      if (pending_.size() == kSoundBlock) sendSound();
    }
  }

  bool wantsSound() const override { return true; }

  std::string finish(std::int64_t frames) override {
    // The last frame is sent again so that the stream knows how long it lasts.
    if (lastFrame_ >= 0 && lastFrame_ < frames - 1) sendPicture(frames - 1);
    if (!pending_.empty()) sendSound();
    std::string error = process_->finish();
    if (!error.empty()) return output_->path() + ": " + named(error);
    if (!fed_) return output_->path() + ": " + named(feedError_);
    return output_->commit();
  }

 private:
  void sendPicture(std::int64_t frame) {
    lastFrame_ = frame;
    MatroskaFeed::picture(block_, std::llround(static_cast<double>(frame) * 1000.0 / fps_), rgb_);
    send(block_);
  }

  void sendSound() {
    MatroskaFeed::sound(block_, soundSamples_ / (kAudioRate / 1000), pending_);
    send(block_);
    soundSamples_ += static_cast<std::int64_t>(pending_.size());
    pending_.clear();
  }

  void send(const std::string& bytes) {
    if (fed_ && !process_->write(bytes)) {
      fed_ = false;
      feedError_ = "ffmpeg stopped reading the run";
    }
  }

  // FFmpeg names the temporary file; the player knows only the destination.
  std::string named(std::string text) const {
    const std::string& temporary = output_->fileName();
    for (auto at = text.find(temporary); at != std::string::npos; at = text.find(temporary, at))
      text.replace(at, temporary.size(), output_->path());
    return text;
  }

  int fps_;
  std::unique_ptr<ExportFile> output_;
  std::unique_ptr<FfmpegProcess> process_;
  std::vector<std::uint8_t> rgb_ = std::vector<std::uint8_t>(3 * kScreenWidth * kScreenHeight);
  std::vector<float> pending_;
  std::string block_;  // the stream's next block, its storage kept
  std::int64_t soundSamples_ = 0;
  std::int64_t lastFrame_ = -1;
  bool fed_ = true;
  std::string feedError_;
};

}  // namespace

std::vector<std::string> ffmpegArguments(VideoFormat format, const std::string& output) {
  std::vector<std::string> args{"-hide_banner", "-nostdin", "-loglevel", "error", "-f", "matroska", "-i", "pipe:0",
                                "-map", "0:v", "-map", "0:a", "-fps_mode", "vfr", "-r", "60"};
  if (format == VideoFormat::mp4) {
    // Flat colours and hard edges: the fastest preset keeps them sharp enough;
    // a constant quantiser spares the encoder its look-ahead pictures; the
    // fast AAC coder is plenty for square waves.
    // The colours are converted with BT.601 and the file says so, so that a
    // player of a picture this size does not take them for BT.709.
    args.insert(args.end(), {"-vf", "scale=1600:1200:flags=neighbor:out_color_matrix=bt601:out_range=tv,setsar=1,format=yuv420p",
                             "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc", "smpte170m",
                             "-color_range", "tv", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "23", "-c:a", "aac",
                             "-aac_coder", "fast", "-b:a", "64k", "-movflags", "+faststart", "-f", "mp4"});
  } else {
    // Lossless H.264 in RGB decodes back to the very pixels; the samples are copied as they are.
    args.insert(args.end(), {"-vf", "setsar=5/6", "-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast", "-c:a",
                             "copy", "-f", "matroska"});
  }
  args.insert(args.end(), {"-y", output});
  return args;
}

std::unique_ptr<VideoWriter> startFfmpegVideo(const VideoSettings& settings, const std::string& path,
                                              const std::string& program, std::string& error) {
  auto output = ExportFile::create(path, error);
  if (!output) return nullptr;
  auto process = FfmpegProcess::start(program, ffmpegArguments(settings.format, output->fileName()), error);
  if (!process) {
    error = path + ": " + error;
    return nullptr;
  }
  return std::make_unique<FfmpegVideo>(settings, std::move(output), std::move(process));
}

}  // namespace rr
