#pragma once
// One run of the game inside the core: the session on a thread of its own,
// paced by the frontend's frames, its last picture and its sound by frame.
// A run is rebuilt from its inputs alone (a save state): the same keys at the
// same frames give the same game, picture for picture and sample for sample.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/audio_renderer.h"
#include "present/game_thread.h"
#include "run/catch_up_pacer.h"
#include "run/session.h"

namespace rr {

// The frontend's frames as the game's wall clock: frame f starts at exactly
// f * kTicksPerFrame, and the frames run are the limit of the catch-up.
inline constexpr std::int64_t kTicksPerFrame = 1193180;
inline constexpr int kFramesPerSecond = 60;
static_assert(kTicksPerFrame * kFramesPerSecond == kTicksPerUnit * 1193180 / 2048);

// A key and the frame at whose start it was pressed.
struct FrameKey {
  std::uint64_t frame;
  Key key;
  bool operator==(const FrameKey&) const = default;
};

class CoreRun : private Host, private ToneSink {
 public:
  static constexpr int kSamplesPerFrame = kAudioRate / kFramesPerSecond;

  struct Start {
    bool demo = false;
    std::string scriptPath;  // a key script to replay ("" for none)
  };
  // Answers nullptr, with the reason in `error`, when the script is not one.
  static std::unique_ptr<CoreRun> start(const Start& start, GameThread& thread, std::string& error);
  ~CoreRun() override;

  // Presses a key at the start of the next frame.
  void press(const Key& key);
  // Runs the next frame.
  void runFrame();
  // Runs to frame `frames` with these keys (each at or after the frames run,
  // in order), as fast as the game goes: a save state rebuilt.
  void replay(const std::vector<FrameKey>& keys, std::uint64_t frames);
  // Plays this run again from its start, on a fresh machine, to frame
  // `frames` with these keys (from frame 0 on, in order): a save state
  // loaded. Answers false, doing nothing, once the game is over or holds
  // its report (a state then loads into a run started afresh).
  bool load(const std::vector<FrameKey>& keys, std::uint64_t frames);

  bool demo() const { return demo_; }
  std::uint64_t frames() const { return frames_; }
  const std::vector<FrameKey>& keys() const { return keys_; }
  // The picture as the last frame ended, and its generation (one more a change).
  const Raster& picture() const { return picture_; }
  std::uint64_t generation() const { return generation_; }
  // The sound of one frame, a frame behind the picture: a tone the game starts
  // as a frame begins may lie a little before that frame's start (a key ends a
  // wait at the whole unit before it), and the lag keeps every tone whole.
  void lastFrameSound(std::span<float, kSamplesPerFrame> out);
  bool ended() const { return ended_; }
  // Why the game's thread failed ("" when it did not), once it has ended.
  const std::string& failure() const { return failure_; }

 private:
  CoreRun(const RunOptions& options, GameThread& thread);
  void takePicture();

  // Host
  Pacer* pacer() override { return &pacer_; }
  void showPicture(const Raster& raster, std::uint64_t generation, double gameTime) override;
  ToneSink* toneSink() override { return this; }
  void reportHeld(std::string_view) override {}
  void runEnded() override { ended_ = true; }
  // ToneSink
  void play(double start, int divisor, int units) override { tones_.play(start, divisor, units); }
  void silence(double at) override { tones_.silence(at); }

  bool demo_;
  CatchUpPacer pacer_;
  Session session_;
  GameThread& thread_;
  bool playing_ = false;
  std::uint64_t frames_ = 0;
  std::vector<FrameKey> keys_;
  // The screen's raster as last published, copied only when a frame ends on
  // it (a replay would otherwise copy every picture of the game).
  const Raster* published_ = nullptr;
  std::uint64_t publishedGeneration_ = 0;
  Raster picture_{};
  std::uint64_t generation_ = 0;
  ToneRenderer tones_;
  bool ended_ = false;
  std::string failure_;
};

}  // namespace rr
