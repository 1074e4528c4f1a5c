// GIF export for builds without giflib (the node build): refused with the reason.
#include "media/export/gif_video.h"

namespace rr {

std::unique_ptr<VideoWriter> startGifVideo(const VideoSettings&, const std::string& path, std::string& error) {
  error = path + ": GIF export is not available in this build (it has no giflib)";
  return nullptr;
}

}  // namespace rr
