#pragma once
// What a run's export was asked for, and the formats a video file name picks.
#include <cstdint>
#include <optional>
#include <string>

namespace rr {

struct ExportRequest {
  std::string videoPath;  // "" = no video
  std::string audioPath;  // "" = no WAV file
  int videoScale = 0;     // GIF only: 0 = the default
  int videoFps = 0;       // GIF only: 0 = the default
  std::int64_t from = 0;  // tone units: where the clip starts
  std::string ffmpeg = "ffmpeg";  // the program that encodes .mp4 and .mkv
};

enum class VideoFormat { mp4, mkv, gif };

// The format a file name's extension asks for (case ignored).
std::optional<VideoFormat> videoFormatOf(const std::string& path);

struct VideoSettings {
  VideoFormat format;
  int fps;
  int scale;  // GIF: pixels per raster pixel
};

// The settings for a request's video, or an error text naming what is wrong.
std::optional<VideoSettings> videoSettings(const ExportRequest& request, std::string& error);

inline constexpr int kGifMaxFps = 50;  // GIF delays count in hundredths; players slow anything faster
inline constexpr int kGifMaxScale = 8;

}  // namespace rr
