// Whole runs exported and decoded again with FFmpeg: each frame of the
// lossless video is the picture a headless screenshot shows at that moment,
// and the sound is the square-wave renderer's output for the run's schedule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/autopilot.h"
#include "game/steps.h"
#include "media/audio_renderer.h"
#include "media/key_script.h"
#include "hosts/headless/host.h"
#include "machine/program.h"
#include "machine/virtual_clock.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

void playGame(Platform& platform) { runGame(platform); }
void playDemo(Platform& platform) {
  Autopilot pilot;
  runGame(platform, [&](Step step) { pilot.observe(step, platform); });
}

// A scratch folder, removed afterwards.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "rr-export-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Scratch() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

// Runs a command (its words single-quoted) and answers its standard output.
std::string output(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& word : words) command += "'" + word + "' ";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  pclose(pipe);
  return out;
}

struct ExportedRun {
  std::string keys;  // a scenario's key script; "" = the demo
  std::int64_t stopAt = VirtualClock::kDefaultStopAt;
};

RunOptions optionsFor(const ExportedRun& run) {
  RunOptions options;
  options.reads.demo = run.keys.empty();
  if (!run.keys.empty()) options.reads.keysPath = std::string(RR_SCENARIO_DIR) + "/" + run.keys;
  options.reads.stopAt = run.stopAt;
  return options;
}

int runHeadlessQuietly(const RunOptions& options, bool demo) {
  std::ostringstream errors;
  const int status = runHeadless(options, demo ? playDemo : playGame, errors);
  EXPECT_EQ(errors.str(), "");
  return status;
}

// The picture a screenshot taken at `stopAt` shows, as RGB bytes, each pixel
// repeated `scale` times each way.
std::string screenshotAt(const ExportedRun& run, std::int64_t stopAt, int scale, const Scratch& scratch) {
  RunOptions options = optionsFor(run);
  options.reads.stopAt = stopAt;
  options.writes.screenshotPath = scratch.file("shot.png");
  EXPECT_EQ(runHeadlessQuietly(options, run.keys.empty()), 0);
  const std::string picture =
      output({"ffmpeg", "-v", "error", "-i", options.writes.screenshotPath, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (picture.size() != 320u * 200 * 3) return {};
  std::string scaled;
  for (int y = 0; y < 200 * scale; ++y)
    for (int x = 0; x < 320 * scale; ++x) scaled.append(picture, static_cast<std::size_t>(((y / scale) * 320 + x / scale) * 3), 3);
  return scaled;
}

// Frame `frame` of a video at `fps` frames a second, counted from its start, as RGB bytes.
std::string frameOf(const std::string& video, int fps, std::int64_t frame) {
  return output({"ffmpeg", "-v", "error", "-i", video, "-vf",
                 "fps=" + std::to_string(fps) + ":start_time=0,select=eq(n\\," + std::to_string(frame) + ")", "-fps_mode", "passthrough", "-frames:v", "1",
                 "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
}

// One tone unit is 2048 / 1193180 s: frame k of `fps` a second falls at
// k * 1193180 / (2048 * fps) units.
std::int64_t frameAtOrAfter(std::int64_t units, int fps) {
  return (units * 2048 * fps + 1193180 - 1) / 1193180;
}
std::int64_t wholeUnitsAt(std::int64_t frame, int fps) { return frame * 1193180 / (2048 * fps); }

// The videos whose frames are checked: the lossless one, and the GIF with
// its own rate, size and palette.
struct Kind {
  const char* extension;
  int fps;
  int scale;
};
const Kind kKinds[] = {{"mkv", 60, 1}, {"gif", 30, 2}};

// Moments when the picture changes: the last frame before each must show the
// old picture and the first frame at or after it the new one, so a video
// running early or late by even one frame shows.
struct Moment {
  const char* name;
  ExportedRun run;
  std::int64_t units;
};

// The demo draws the title at 0, starts riding at 2000, is in the air at
// 23088 after its first take-off, and shows the win message at 119960 (the
// run ends at 122460); landing_too_long shows "CRASH!!!" at 4768.
const Moment kMoments[] = {
    {"title", {}, 0},
    {"riding", {}, 2000},
    {"mid_flight", {}, 23'088},
    {"crash", {"landing_too_long.keys", 9000}, 4768},
    {"win", {}, 119'960},
};

class ExportedFrames : public ::testing::Test {
 protected:
  // One lossless video per run, made once for the whole table.
  static const std::string& videoOf(const ExportedRun& run, const std::string& extension = "mkv") {
    static Scratch scratch;
    static std::map<std::string, std::string> made;
    const std::string key = run.keys + "/" + std::to_string(run.stopAt) + "." + extension;
    if (auto found = made.find(key); found != made.end()) return found->second;
    RunOptions options = optionsFor(run);
    options.writes.exportTo.videoPath = scratch.file(std::to_string(made.size()) + "." + extension);
    EXPECT_EQ(runHeadlessQuietly(options, run.keys.empty()), 0);
    return made[key] = options.writes.exportTo.videoPath;
  }
};

TEST_F(ExportedFrames, EachFrameIsTheScreenshotAtItsMoment) {
  Scratch scratch;
  for (const Kind& kind : kKinds)
  for (const Moment& moment : kMoments) {
    const std::int64_t changed = frameAtOrAfter(moment.units, kind.fps);
    std::string previous;
    for (std::int64_t frame = std::max<std::int64_t>(0, changed - 1); frame <= changed; ++frame) {
      SCOPED_TRACE(std::string(kind.extension) + ", " + moment.name + ", frame " + std::to_string(frame));
      // Pictures change only at whole units, so the screenshot at the last whole
      // unit at or before the frame's moment shows what the frame must show.
      const std::string expected = screenshotAt(moment.run, wholeUnitsAt(frame, kind.fps), kind.scale, scratch);
      ASSERT_EQ(expected.size(), 320u * 200 * 3 * static_cast<unsigned>(kind.scale * kind.scale));
      if (frame == changed && !previous.empty()) {
        EXPECT_NE(expected, previous) << "no change at this moment";
      }
      const std::string got = frameOf(videoOf(moment.run, kind.extension), kind.fps, frame);
      ASSERT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected) << "the frame differs from the screenshot";
      previous = expected;
    }
  }
}

// Renders a run's schedule in one go, after the run, as the window's renderer would.
struct ScheduleRenderer : ToneSink {
  void play(double start, int divisor, int units) override { renderer.play(start, divisor, units); }
  void silence(double at) override { renderer.silence(at); }
  ToneRenderer renderer;
};

std::vector<float> renderedDemo(std::int64_t& endSample) {
  VirtualClock clock(demoTitleKeys());
  Platform platform(clock);
  ScheduleRenderer sink;
  platform.speaker.setSink(&sink);
  runProgram(platform, playDemo);
  endSample = audioSampleAt(clock.now());
  std::vector<float> samples(static_cast<std::size_t>(endSample));
  sink.renderer.render(0, samples);
  return samples;
}

double durationOf(const std::string& video) {
  return std::stod(output({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                           "default=noprint_wrappers=1:nokey=1", video}));
}

TEST_F(ExportedFrames, TheVideoLastsAsLongAsTheRunToWithinOneFrame) {
  const double runSeconds = 122460 * kUnitSeconds;  // the demo's win
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.extension);
    // A GIF counts its delays in hundredths of a second.
    const double slack = kind.extension == std::string("gif") ? 0.005 : 1e-3;
    const double seconds = durationOf(videoOf({}, kind.extension));
    EXPECT_GE(seconds, runSeconds - slack);
    EXPECT_LT(seconds, runSeconds + 1.0 / kind.fps + slack);
  }
}

TEST_F(ExportedFrames, AClipFromLaterStartsThereWithItsSound) {
  // The last 3460 units of the demo: the win message comes 960 units in.
  constexpr std::int64_t from = 119'000, win = 119'960, end = 122'460;
  Scratch scratch;
  RunOptions options = optionsFor({});
  options.writes.exportTo.from = from;
  options.writes.exportTo.videoPath = scratch.file("clip.mkv");
  ASSERT_EQ(runHeadlessQuietly(options, true), 0);
  const std::int64_t changed = frameAtOrAfter(win - from, 60);
  for (const std::int64_t frame : {std::int64_t{0}, changed - 1, changed}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const std::string expected = screenshotAt({}, from + wholeUnitsAt(frame, 60), 1, scratch);
    EXPECT_TRUE(frameOf(options.writes.exportTo.videoPath, 60, frame) == expected) << "the frame differs from the screenshot";
  }
  const double seconds = durationOf(options.writes.exportTo.videoPath);
  EXPECT_GE(seconds, (end - from) * kUnitSeconds - 1e-3);
  EXPECT_LT(seconds, (end - from) * kUnitSeconds + 1.0 / 60);

  std::int64_t endSample = 0;
  const std::vector<float> whole = renderedDemo(endSample);
  const auto first = static_cast<std::size_t>(audioSampleAt(from));
  const std::string expected(reinterpret_cast<const char*>(whole.data() + first), (whole.size() - first) * sizeof(float));
  const std::string track =
      output({"ffmpeg", "-v", "error", "-i", options.writes.exportTo.videoPath, "-map", "0:a", "-c:a", "pcm_f32le", "-f", "f32le", "-"});
  EXPECT_EQ(track.size(), expected.size());
  EXPECT_TRUE(track == expected) << "the clip's sound is not the run's from its start";
}

TEST(ExportedSound, TheVideoAndTheWavHoldTheRenderersSamplesExactly) {
  std::int64_t endSample = 0;
  const std::vector<float> expected = renderedDemo(endSample);
  const std::string expectedBytes(reinterpret_cast<const char*>(expected.data()), expected.size() * sizeof(float));
  ASSERT_GT(endSample, 48000 * 200);  // the demo lasts about 210 s

  Scratch scratch;
  RunOptions options = optionsFor({});
  options.writes.exportTo.videoPath = scratch.file("demo.mkv");
  options.writes.exportTo.audioPath = scratch.file("demo.wav");
  ASSERT_EQ(runHeadlessQuietly(options, true), 0);

  const std::string track =
      output({"ffmpeg", "-v", "error", "-i", options.writes.exportTo.videoPath, "-map", "0:a", "-c:a", "pcm_f32le", "-f", "f32le", "-"});
  EXPECT_EQ(track.size(), expectedBytes.size());
  EXPECT_TRUE(track == expectedBytes) << "the video's sound differs from the renderer's";

  const std::string wav = output({"ffmpeg", "-v", "error", "-i", options.writes.exportTo.audioPath, "-f", "f32le", "-"});
  EXPECT_EQ(wav.size(), expectedBytes.size());
  EXPECT_TRUE(wav == expectedBytes) << "the WAV file differs from the renderer's";
}

}  // namespace
}  // namespace rr
