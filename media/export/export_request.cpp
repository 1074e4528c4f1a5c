/*
 * Picks the video format from a file name's ending and turns a request into complete settings,
 * filling in GIF defaults and refusing size or rate options for the other formats.
 */
#include "media/export/export_request.h"

#include <algorithm>
#include <cctype>

namespace rr {

std::optional<VideoFormat> videoFormatOf(const std::string& path) {
  const auto dot = path.rfind('.');
  // A slash after the last dot puts the dot in a directory name: "runs.mp4/clip" has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "mp4") return VideoFormat::mp4;
  if (extension == "mkv") return VideoFormat::mkv;
  if (extension == "gif") return VideoFormat::gif;
  return std::nullopt;
}

std::optional<VideoSettings> videoSettings(const ExportRequest& request, std::string& error) {
  const auto format = videoFormatOf(request.videoPath);
  if (!format) {
    error = request.videoPath + ": unknown kind of video (the name must end in .mp4, .mkv or .gif)";
    return std::nullopt;
  }
  if (*format != VideoFormat::gif && (request.videoScale != 0 || request.videoFps != 0)) {
    error = request.videoPath + ": --video-scale and --video-fps are for .gif videos (.mp4 and .mkv have fixed sizes at 60 frames a second)";
    return std::nullopt;
  }
  if (*format == VideoFormat::gif) {
    // Each zero is replaced on its own: a rate of 50 with scale 0 gives 50 frames a second at
    // scale 2.
    return VideoSettings{*format, request.videoFps ? request.videoFps : 30, request.videoScale ? request.videoScale : 2};
  }
  return VideoSettings{*format, 60, 1};
}

}  // namespace rr
