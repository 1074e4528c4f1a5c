#pragma once
// One run of the game on any host: its inputs (a key script, a replay, the
// demo's title keys, the recorder), its outputs (the trace and its end line,
// the screenshot, the recording, the video and the sound, the reports on
// standard error; listed and checked once in run/run_files.h), the exit
// status, and the rules that hold in every host: a burst of three breaks
// leaves at once, a replay ends where its script is over, and a fatal
// error's or the break's report stays on screen until a key. The player's
// keys reach it through its controls (run/controls.h). The host contract is
// run/host.h.
#include <atomic>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/key_feed.h"
#include "media/export/run_exporter.h"
#include "media/key_recorder.h"
#include "media/output_file.h"
#include "run/host.h"
#include "run/run_options.h"
#include "machine/program.h"
#include "run/real_clock.h"
#include "run/break_burst.h"
#include "run/controls.h"
#include "machine/trace.h"

namespace rr {

class Session {
 public:
  // Shown while a report is held on screen.
  static constexpr const char* kHint = "Press a key to leave";

  Session(const RunOptions& options, Host& host);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Reads the key script or the replay and opens the outputs. On bad input it
  // says why on `errors` and answers false: the run ends with status 2 before
  // anything is shown or written.
  bool open(std::ostream& errors);
  // Plays the game on this thread (the host's pictures and sound on the way),
  // holds a report on screen until a key, writes the outputs and tells the host
  // runEnded.
  void play(const GameFunction& game);
  // Says on `errors` what the run left to say and answers the exit status:
  // 0 after the win, the break, a close or `stopped`; 1 after a fatal error;
  // 128 + N after signal N; 2 when an output could not be written.
  int finish(std::ostream& errors);

  // The player's controls: every key, button and action of the host goes
  // through them.
  Controls& controls() { return controls_; }

  // A key for the game, or the break key (from the controls, any thread,
  // after open()); any key leaves a held report.
  void press(const Key& key);
  // The report is held on screen, waiting for a key.
  bool holding() const { return phase_ == Phase::holding; }
  void close();
  void endBySignal(int signal);
  // Seconds (wall time) in which a further break would still complete a
  // burst of three (0: none would).
  double breakBurstLeft();
  // From the controls. Real time only (nothing on a virtual clock): a paused game's clock stands
  // still, so a recording made across a pause replays exactly; a replay or the
  // demo may run faster or slower (0.5 to 8 times). The game's timing is
  // unchanged: only how fast its clock follows the wall clock. From any thread.
  void setPaused(bool paused);
  bool paused() const;
  void setSpeed(double speed);
  double speed() const;
  // From the controls, in a replay or the demo in real time: jumps 10 s of the
  // game's time back (-1) or forward (+1), held to the start and to the end of
  // the script. The run is played again on a fresh machine, without waiting
  // or showing anything, up to that time, and goes on from there: picture and
  // sound as if it had been watched to there; a trace and a recording then
  // hold the run as if watched straight through to where it ended. Answers
  // the game time it jumps to (none on a virtual clock). From any thread.
  std::optional<std::int64_t> seek(int direction);
  static constexpr std::int64_t kSeekUnits = 5826;  // 10 s, to the unit
  // From the controls, in a replay or the demo in real time: the player takes
  // the game over at the game's time now. The run goes on from the state it
  // reached, with no scripted key after it (and the demo's rider stops), takes
  // the player's keys, and plays at 1x. A recording and a trace hold the
  // script's keys up to there and the player's after. Answers false once the
  // run has ended (or was taken over already). From any thread.
  bool takeOver();
  // Plays the run again from its start on a fresh machine, as a seek to 0
  // does, for a host whose pacer has put its wall clock back to the start
  // (the libretro core loading a save state: its frames then play the run
  // to the state's). From the host's thread while the game waits; answers
  // false, doing nothing, once the game is over or holds its report.
  bool restart();
  // One more watcher of the run's pictures and sound, beside the host; add
  // before play().
  void addObserver(RunObserver& observer) { observers_.push_back(&observer); }
  // The game's time as a sound device follows it; after open(), in real time.
  TimeMap& timeMap() { return *realClock_; }
  // Where the speaker's schedule stands (tone units); after open().
  double gameTime() const { return clock_->now(); }

  const Outcome& outcome() const { return outcome_; }

 private:
  bool replaying() const { return !options_.reads.replayPath.empty(); }
  // At the start of every wait of the game.
  void beforeWait();
  void publish();
  void holdReport();
  void saveOutputs();
  void writeStraightTrace();
  void releaseHold();
  void pressBreak();
  // A fresh machine whose clock plays again up to `at`.
  void restartAt(std::int64_t at);
  std::optional<std::int64_t> scriptEnd() const;

  // The speaker's schedule to every watcher's sink.
  class ToneFanOut : public ToneSink {
   public:
    std::vector<ToneSink*> sinks;
    void play(double start, int divisor, int units) override {
      for (ToneSink* sink : sinks) sink->play(start, divisor, units);
    }
    void silence(double at) override {
      for (ToneSink* sink : sinks) sink->silence(at);
    }
  };

  RunOptions options_;
  Host& host_;
  Controls controls_;
  std::vector<RunObserver*> observers_;  // the host first
  ToneFanOut tones_;
  std::unique_ptr<Clock> clock_;
  RealClock* realClock_ = nullptr;  // clock_ in real time
  std::unique_ptr<Platform> platform_;
  KeyScript script_;  // as read, for playing the run again
  std::atomic<std::int64_t> seekTo_{-1};
  std::atomic<bool> takenOver_{false};
  std::unique_ptr<OutputFile> traceFile_;
  std::unique_ptr<Trace> trace_;
  std::ostringstream traceKept_;  // the trace until the end, where the player may seek
  GameFunction game_;
  bool seeked_ = false;
  KeyRecorder recorder_;
  std::unique_ptr<RunExporter> exporter_;  // a video or sound file of the run
  Outcome outcome_{Outcome::Kind::closed, {}, {}};
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  std::string outputErrors_;  // one line each, shown by finish()

  std::mutex inputMutex_;
  BreakBurst burst_;
  std::atomic<bool> closed_{false};
  enum class Phase { playing, ended, holding };
  std::atomic<Phase> phase_{Phase::playing};
  std::atomic<bool> released_{false};
  std::atomic<int> signal_{0};
};

}  // namespace rr
