#include "hosts/libretro/core_run.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "run/game_entry.h"

namespace rr {
namespace {

RunOptions optionsFor(const CoreRun::Start& start) {
  RunOptions options;
  options.reads.demo = start.demo && start.scriptPath.empty();
  options.reads.replayPath = start.scriptPath;
  return options;
}

std::int64_t tickOf(std::uint64_t frame) { return static_cast<std::int64_t>(frame) * kTicksPerFrame; }

}  // namespace

CoreRun::CoreRun(const RunOptions& options, GameThread& thread)
    : demo_(options.reads.demo),
      pacer_([this](const Key& key) { session_.controls().press(key); }, [this] { takePicture(); }),
      session_(options, *this),
      thread_(thread) {}

std::unique_ptr<CoreRun> CoreRun::start(const Start& start, GameThread& thread, std::string& error) {
  std::unique_ptr<CoreRun> run(new CoreRun(optionsFor(start), thread));
  std::ostringstream errors;
  if (!run->session_.open(errors)) {
    error = errors.str();
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return nullptr;
  }
  CoreRun& self = *run;
  self.playing_ = true;
  self.thread_.start([&self] {
    // No exception leaves the game's thread: the run ends, and the core says why.
    try {
      self.session_.play(gameFor(self.demo_));
    } catch (const std::exception& failure) {
      self.failure_ = failure.what();
      self.ended_ = true;
    }
    self.takePicture();  // the last picture, with its report
    self.pacer_.ended();
  });
  self.pacer_.runTo(0);  // the game's start, before any time passes
  return run;
}

CoreRun::~CoreRun() {
  pacer_.stop();
  session_.close();
  if (playing_) thread_.finish();
}

void CoreRun::press(const Key& key) {
  keys_.push_back({frames_, key});
  pacer_.schedule(tickOf(frames_), key);
}

void CoreRun::runFrame() {
  pacer_.runTo(tickOf(++frames_));
}

void CoreRun::replay(const std::vector<FrameKey>& keys, std::uint64_t frames) {
  for (const FrameKey& key : keys) {
    keys_.push_back(key);
    pacer_.schedule(tickOf(key.frame), key.key);
  }
  frames_ = frames;
  pacer_.runTo(tickOf(frames_));
  // The next frame's sound starts where the last frame's picture started.
  if (frames_ >= 1) tones_.render(static_cast<std::int64_t>(frames_ - 1) * kSamplesPerFrame, {});
}

bool CoreRun::load(const std::vector<FrameKey>& keys, std::uint64_t frames) {
  // The game waits at the end of the frames run, or it has ended.
  if (ended_ || session_.holding()) return false;
  pacer_.restart();
  frames_ = 0;
  keys_.clear();
  published_ = nullptr;
  publishedGeneration_ = 0;
  generation_ = 0;
  tones_ = ToneRenderer{};
  // Wakes the game, whose wait ends its machine; the fresh one waits for frame 0.
  if (!session_.restart()) return false;
  replay(keys, frames);
  return true;
}

// The game publishes at the start of a wait and draws nothing until the wait
// ends, so while it waits at the frame's end the raster is the one published.
void CoreRun::showPicture(const Raster& raster, std::uint64_t generation, double) {
  published_ = &raster;
  publishedGeneration_ = generation;
}

void CoreRun::takePicture() {
  if (!published_ || publishedGeneration_ == generation_) return;
  picture_ = *published_;
  generation_ = publishedGeneration_;
}

void CoreRun::lastFrameSound(std::span<float, kSamplesPerFrame> out) {
  if (frames_ < 2) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  tones_.render(static_cast<std::int64_t>(frames_ - 2) * kSamplesPerFrame, out);
}

}  // namespace rr
