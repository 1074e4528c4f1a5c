// FFmpeg for builds that cannot start programs (the node build): refused
// with the reason.
#include "media/export/ffmpeg_process.h"

namespace rr {

std::unique_ptr<FfmpegProcess> FfmpegProcess::start(const std::string& program, const std::vector<std::string>&,
                                                    std::string& error) {
  error = "cannot start " + program + ": this build cannot start other programs (video export is not available)";
  return nullptr;
}

FfmpegProcess::~FfmpegProcess() = default;
bool FfmpegProcess::write(std::string_view) { return false; }
std::string FfmpegProcess::finish() { return {}; }

}  // namespace rr
