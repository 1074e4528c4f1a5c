#pragma once
// .mp4 and .mkv videos, encoded by FFmpeg from a live stream of the pictures
// that change and the sound.
//   .mp4: H.264 (yuv420p) with AAC, the picture scaled nearest-neighbour to
//         1600 x 1200 (x5 across, x6 down: the 4:3 shape with square pixels);
//   .mkv: lossless FFV1 at 320 x 200 marked with a 5:6 pixel aspect, and the
//         sound as the 32-bit float samples themselves.
// Frames sit on a fixed 60-a-second grid; a picture that stands for several
// frames is encoded once and lasts for all of them.
#include <memory>
#include <string>
#include <vector>

#include "media/export/export_request.h"
#include "media/export/video_writer.h"

namespace rr {

// FFmpeg's arguments for a format, reading the stream on its standard input
// and writing `output`.
std::vector<std::string> ffmpegArguments(VideoFormat format, const std::string& output);

// Starts FFmpeg for `settings` writing `path`; null and an error text when
// the destination or the program is not there.
std::unique_ptr<VideoWriter> startFfmpegVideo(const VideoSettings& settings, const std::string& path,
                                              const std::string& program, std::string& error);

}  // namespace rr
