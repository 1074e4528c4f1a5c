#include "run/session.h"

#include "media/key_script.h"
#include "media/key_script_file.h"
#include "media/output_file.h"
#include "media/png_writer.h"
#include "run/game_entry.h"
#include "run/real_clock.h"
#include "run/run_files.h"
#include "machine/virtual_clock.h"

namespace rr {

Session::Session(const RunOptions& options, Host& host)
    : options_(options), host_(host), controls_(*this, options_), observers_{&host} {}

Session::~Session() {
  // exporter_ is declared after platform_ and so destroyed before it; the speaker must have let go
  // of the sinks by then.
  if (platform_) platform_->speaker.setSink(nullptr);
}

bool Session::open(std::ostream& errors) {
  // Every output's place is checked before anything is read, shown or written.
  if (const std::string error = checkRunFilesOf(options_.reads, options_.writes); !error.empty()) {
    errors << "ramp-rider: " << error << '\n';
    return false;
  }
  KeyScript script;
  const std::string& scriptPath = options_.reads.keysPath.empty() ? options_.reads.replayPath : options_.reads.keysPath;
  if (!scriptPath.empty()) {
    if (const std::string error = loadKeyScript(scriptPath, script); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return false;
    }
  } else if (options_.reads.demo) {
    script.keys = demoTitleKeys();
  }

  Pacer* pacer = host_.pacer();
  if (pacer) {
    auto clock = std::make_unique<RealClock>(*pacer);
    // A replay without a stop line ends, as headless, where its last key
    // has been played and the game waits for another.
    script_ = script;
    clock->setScript(std::move(script), /*endWhenSpent=*/replaying());
    if (controls_.scripted()) clock->timeline().setSpeed(options_.reads.speed, 0);
    realClock_ = clock.get();
    clock_ = std::move(clock);
  } else {
    clock_ = std::make_unique<VirtualClock>(std::move(script), options_.reads.stopAt);
  }
  platform_ = std::make_unique<Platform>(*clock_);
  // A trace also keeps the keys the game took: after a seek and a take-over
  // they are the run it is written from again (writeStraightTrace).
  if (!options_.writes.recordPath.empty() || !options_.writes.tracePath.empty()) recorder_.attach(*platform_);
  if (!options_.writes.tracePath.empty()) {
    traceFile_ = std::make_unique<OutputFile>(options_.writes.tracePath);
    // A real-time trace shows the measured times. Where the player may seek,
    // it is kept until the end: a seek makes it the run's trace as played
    // straight through, written again then (saveOutputs).
    std::ostream& to = realClock_ && controls_.scripted() ? traceKept_ : traceFile_->stream();
    trace_ = std::make_unique<Trace>(*clock_, to, /*fractional=*/pacer != nullptr);
    platform_->setTrace(trace_.get());
  }
  clock_->setBeforeWait([this] { beforeWait(); });
  // The export's writers (and FFmpeg) start before the run: a failure leaves no file.
  const ExportRequest& exportTo = options_.writes.exportTo;
  if (!exportTo.videoPath.empty() || !exportTo.audioPath.empty()) {
    std::string error;
    exporter_ = RunExporter::start(exportTo, error);
    if (!exporter_) {
      errors << "ramp-rider: " << error << '\n';
      return false;
    }
    addObserver(*exporter_);
  }
  return true;
}

void Session::beforeWait() {
  // Both cases throw the same reason; play() tells them apart by seekTo_, where -1 means that no
  // seek is pending.
  if (closed_ || seekTo_ >= 0) throw RunStopped{RunStopped::Why::closed};
  if (realClock_ && realClock_->catchingUp()) return;  // nothing to see on the way
  publish();
}

void Session::publish() {
  const Screen& screen = platform_->screen;
  // Many waits pass without a new picture, so observers are called only when the screen's
  // generation has changed.
  if (screen.generation() == shownGeneration_) return;
  shownGeneration_ = screen.generation();
  for (RunObserver* observer : observers_) observer->showPicture(screen.raster(), shownGeneration_, clock_->now());
}

void Session::play(const GameFunction& game) {
  game_ = game;
  for (RunObserver* observer : observers_)
    if (ToneSink* sink = observer->toneSink()) tones_.sinks.push_back(sink);
  platform_->speaker.setSink(tones_.sinks.empty() ? nullptr : &tones_);
  for (;;) {
    outcome_ = runProgram(*platform_, game);
    const std::int64_t at = seekTo_.exchange(-1);
    if (at < 0 || closed_) break;
    restartAt(at);
  }
  phase_ = Phase::ended;
  publish();  // the final picture, with its report
  saveOutputs();
  const bool report = outcome_.kind == Outcome::Kind::fatal || outcome_.kind == Outcome::Kind::breakKey;
  if (report && host_.pacer()) holdReport();
  platform_->speaker.setSink(nullptr);
  host_.runEnded();
}

void Session::restartAt(std::int64_t at) {
  platform_->speaker.setSink(nullptr);
  {
    std::lock_guard lock(inputMutex_);  // the break reaches the keyboard from the host's thread
    platform_.reset();
    realClock_->restart(script_, at);
    platform_ = std::make_unique<Platform>(*clock_);
  }
  // The recording starts again with the run: the catch-up takes the keys
  // again up to `at`. The trace is written from the script at the end.
  if (!options_.writes.recordPath.empty() || !options_.writes.tracePath.empty()) recorder_.restart(*platform_);
  seeked_ = true;
  shownGeneration_ = ~std::uint64_t{0};
  platform_->speaker.setSink(tones_.sinks.empty() ? nullptr : &tones_);
}

std::optional<std::int64_t> Session::scriptEnd() const {
  // A stop line takes precedence over the time of the last key.
  if (script_.stopAt) return script_.stopAt;
  if (replaying() && !script_.keys.empty()) return script_.keys.back().time;
  return std::nullopt;  // the demo: the game's own end
}

std::optional<std::int64_t> Session::seek(int direction) {
  if (!realClock_) return std::nullopt;
  std::lock_guard lock(inputMutex_);
  std::int64_t from = seekTo_;
  if (from < 0) from = realClock_->catchingUp() ? realClock_->catchUpTarget() : static_cast<std::int64_t>(clock_->now());
  if (phase_ != Phase::playing) return from;
  std::int64_t to = std::max<std::int64_t>(0, from + direction * kSeekUnits);
  if (const auto end = scriptEnd(); end && direction > 0) to = std::max(from, std::min(to, *end));
  if (to == from && seekTo_ < 0 && direction > 0) return from;  // at the end already
  seekTo_ = to;
  realClock_->timelineChanged();
  return to;
}

bool Session::takeOver() {
  if (!realClock_ || phase_ != Phase::playing || takenOver_.exchange(true)) return false;
  realClock_->takeOver();
  setSpeed(1);
  return true;
}

bool Session::restart() {
  if (!realClock_) return false;
  std::lock_guard lock(inputMutex_);
  if (phase_ != Phase::playing) return false;
  seekTo_ = 0;
  realClock_->timelineChanged();
  return true;
}

void Session::holdReport() {
  // Set before the host shows the hint, so a key pressed in answer to it already counts as a
  // release.
  phase_ = Phase::holding;
  host_.reportHeld(kHint);
  Pacer& pacer = *host_.pacer();
  while (!released_ && !closed_) pacer.sleepFor(60);
}

// The outputs in one order, each tried whatever happened to the one before:
// the trace with its end line, the screenshot, the recording, the export.
void Session::saveOutputs() {
  auto failed = [this](const std::string& error) { outputErrors_ += "ramp-rider: " + error + '\n'; };
  if (trace_) {
    if (seeked_) {
      writeStraightTrace();
    } else {
      trace_->write("end " + outcome_.describe());
      if (&traceKept_ != &traceFile_->stream()) traceFile_->stream() << traceKept_.str();
    }
    if (const std::string error = traceFile_->commit(); !error.empty()) failed(error);
  }
  if (!options_.writes.screenshotPath.empty())
    if (const std::string error = writePng(options_.writes.screenshotPath, platform_->screen.lastGraphicsPicture());
        !error.empty())
      failed(error);
  if (!options_.writes.recordPath.empty())
    if (const std::string error = recorder_.save(options_.writes.recordPath, recordingStopTime(outcome_, clock_->now()));
        !error.empty())
      failed(error);
  if (exporter_)
    if (const std::string error = exporter_->finish(clock_->now()); !error.empty()) failed(error);
}

// The script's run played again to where this one ended, on the virtual
// clock: the trace of the run as if watched straight through, which is a
// headless run's, with this run's end.
void Session::writeStraightTrace() {
  // Taken over, the run is the keys the game took: the script's up to there
  // (the demo's rider's among them), the player's after, played by hand.
  const bool taken = takenOver_;
  KeyFeed keys = taken ? KeyFeed(recorder_.keys()) : KeyFeed(script_);
  VirtualClock clock(std::move(keys), static_cast<std::int64_t>(clock_->now()));
  Platform platform(clock);
  Trace trace(clock, traceFile_->stream());
  platform.setTrace(&trace);
  runProgram(platform, taken && options_.reads.demo ? gameFor(false) : game_);
  trace.write("end " + outcome_.describe());
}

int Session::finish(std::ostream& errors) {
  errors << outputErrors_;
  if (replaying() && outcome_.kind == Outcome::Kind::stopped) errors << "ramp-rider: the replay's key script is over\n";
  if (outcome_.kind == Outcome::Kind::fatal || outcome_.kind == Outcome::Kind::breakKey)
    errors << "ramp-rider: " << outcome_.report << '\n';
  errors.flush();
  // A failed output outranks a signal, and a signal outranks the outcome: signal 15 gives 143, but
  // 2 if a file could not be written.
  if (!outputErrors_.empty()) return 2;
  if (signal_ != 0) return 128 + signal_;
  return outcome_.exitStatus();
}

void Session::releaseHold() {
  if (phase_ != Phase::holding) return;
  // The flag is set before the wake, because holdReport() tests it again each time its sleep ends.
  released_ = true;
  if (Pacer* pacer = host_.pacer()) pacer->wake();
}

void Session::press(const Key& key) {
  if (key.isBreak()) pressBreak();
  else if (phase_ == Phase::holding) releaseHold();
  else if (phase_ == Phase::playing) {
    // restartAt() replaces platform_ under this mutex, so the key cannot reach a machine that is
    // being destroyed.
    std::lock_guard lock(inputMutex_);
    platform_->keyboard.press(key);
  }
}

void Session::pressBreak() {
  bool leave;
  {
    // The lock covers only the burst count: the key press below takes the same mutex again, and
    // std::mutex is not recursive.
    std::lock_guard lock(inputMutex_);
    const double seconds = host_.pacer() ? host_.pacer()->wallUnits() * kUnitSeconds : 0;
    leave = burst_.press(seconds);
  }
  if (leave) close();
  else if (phase_ == Phase::holding) releaseHold();
  else if (phase_ == Phase::playing) {
    std::lock_guard lock(inputMutex_);
    platform_->keyboard.press(Key::breakKey());
  }
}

double Session::breakBurstLeft() {
  std::lock_guard lock(inputMutex_);
  return burst_.openFor(host_.pacer() ? host_.pacer()->wallUnits() * kUnitSeconds : 0);
}

void Session::close() {
  // Set before the wakes, so that whoever wakes finds it. The game then ends at its next
  // beforeWait().
  closed_ = true;
  if (Pacer* pacer = host_.pacer()) pacer->wake();
  if (clock_) clock_->wake();
}

void Session::setPaused(bool paused) {
  if (!realClock_ || paused == this->paused()) return;
  PlaybackTimeline& timeline = realClock_->timeline();
  const double wall = host_.pacer()->wallUnits();
  if (paused) timeline.pause(wall);
  else timeline.resume(wall);
  // Without this wake, a wait that began during the pause could sleep on for up to a minute after
  // the resume.
  realClock_->timelineChanged();
}

bool Session::paused() const { return realClock_ && realClock_->timeline().paused(); }

void Session::setSpeed(double speed) {
  if (!realClock_) return;
  realClock_->timeline().setSpeed(speed, host_.pacer()->wallUnits());
  realClock_->timelineChanged();
}

double Session::speed() const { return realClock_ ? realClock_->timeline().speed() : 1; }

void Session::endBySignal(int signal) {
  // Stored before close() lets the run end, so that finish() finds the number.
  signal_ = signal;
  close();
}

}  // namespace rr
