#pragma once
// .gif videos through giflib: the four display colours as the whole palette,
// each picture once with its delay, only the rectangle that changed, looping.
#include <memory>
#include <string>

#include "media/export/export_request.h"
#include "media/export/video_writer.h"

namespace rr {

std::unique_ptr<VideoWriter> startGifVideo(const VideoSettings& settings, const std::string& path, std::string& error);

}  // namespace rr
