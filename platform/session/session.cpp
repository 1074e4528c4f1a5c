/*
 * Runs one game from its options to an exit status, on whatever host shows the picture and takes
 * the sound. open() must succeed before play(), since it builds the clock, the platform and the
 * hook that runs before waits; finish() then reports what play() left in outcome_ and
 * outputErrors_. Each hooked wait publishes a changed picture, or throws once the session is
 * closed. The press, release and close calls steer the run from outside through phase_, closed_
 * and released_.
 */
#include "platform/session/session.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/files/key_script.h"
#include "platform/files/key_script_file.h"
#include "platform/files/png_writer.h"
#include "platform/real_clock.h"
#include "platform/virtual_clock.h"

namespace rr {

Session::Session(const HostOptions& options, Host& host) : options_(options), host_(host) {}

Session::~Session() {
  // platform_ is still null if open() failed early. The sink comes from the host, so the speaker
  // lets go of it here even when play() did not reach its own reset.
  if (platform_) platform_->speaker.setSink(nullptr);
}

bool Session::open(std::ostream& errors) {
  std::vector<ScriptedKey> keys;
  // A key file wins over a replay file, and the demo's keys are used only when neither is named.
  const std::string& script = options_.keysPath.empty() ? options_.replayPath : options_.keysPath;
  if (!script.empty()) {
    if (const std::string error = loadKeyScript(script, keys); !error.empty()) {
      errors << "ramp-rider: " << error << '\n';
      return false;
    }
  } else if (options_.demo) {
    keys = demoTitleKeys();
  }
  if (!options_.tracePath.empty() && options_.tracePath != "-") {
    traceFile_.open(options_.tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile_) {
      errors << "ramp-rider: " << options_.tracePath << ": cannot write the trace: " << std::strerror(errno) << '\n';
      return false;
    }
  }

  Pacer* pacer = host_.pacer();
  if (pacer) {
    auto clock = std::make_unique<RealClock>(*pacer);
    clock->setScript(std::move(keys));
    clock_ = std::move(clock);
  } else {
    clock_ = std::make_unique<VirtualClock>(std::move(keys), options_.stopAt);
  }
  platform_ = std::make_unique<Platform>(*clock_);
  if (!options_.recordPath.empty()) recorder_.attach(*platform_);
  if (!options_.tracePath.empty()) {
    traceOut_ = options_.tracePath == "-" ? &std::cout : &traceFile_;
    // A real-time trace shows the measured times.
    trace_ = std::make_unique<Trace>(*clock_, *traceOut_, /*fractional=*/pacer != nullptr);
    platform_->setTrace(trace_.get());
  }
  // Hooked up last, because beforeWait() reaches through platform_ and clock_.
  clock_->setBeforeWait([this] { beforeWait(); });
  return true;
}

void Session::beforeWait() {
  if (closed_) throw RunStopped{RunStopped::Why::closed};
  publish();
}

void Session::publish() {
  const Screen& screen = platform_->screen;
  // The generation stands for the picture, so a wait before which nothing was drawn sends the host
  // nothing.
  if (screen.generation() == shownGeneration_) return;
  shownGeneration_ = screen.generation();
  host_.showPicture(screen.raster(), shownGeneration_, clock_->now());
}

void Session::play(const GameFunction& game) {
  platform_->speaker.setSink(host_.toneSink());
  outcome_ = runProgram(*platform_, game);
  phase_ = Phase::ended;
  publish();  // the final picture, with its report
  saveOutputs();
  const bool report = outcome_.kind == Outcome::Kind::fatal || outcome_.kind == Outcome::Kind::breakKey;
  // holdReport() sleeps on the pacer, so a host without one goes straight on.
  if (report && host_.pacer()) holdReport();
  platform_->speaker.setSink(nullptr);
  host_.runEnded();
}

void Session::holdReport() {
  // Set before the host is told, so a key pressed in answer to the hint already finds the holding
  // phase and releases it.
  phase_ = Phase::holding;
  host_.reportHeld(kHint);
  Pacer& pacer = *host_.pacer();
  while (!released_ && !closed_) pacer.sleepFor(60);
}

// The outputs in one order, each tried whatever happened to the one before:
// the trace's end line, the screenshot, the recording.
void Session::saveOutputs() {
  auto failed = [this](const std::string& error) { outputErrors_ += "ramp-rider: " + error + '\n'; };
  if (trace_) {
    trace_->write("end " + outcome_.describe());
    traceOut_->flush();
    if (!*traceOut_) failed(options_.tracePath + ": cannot write the trace");
  }
  if (!options_.screenshotPath.empty())
    if (const std::string error = writePng(options_.screenshotPath, platform_->screen.lastGraphicsPicture());
        !error.empty())
      failed(error);
  if (!options_.recordPath.empty())
    if (const std::string error = recorder_.save(options_.recordPath); !error.empty()) failed(error);
}

int Session::finish(std::ostream& errors) {
  errors << outputErrors_;
  if (outcome_.kind == Outcome::Kind::fatal || outcome_.kind == Outcome::Kind::breakKey)
    errors << "ramp-rider: " << outcome_.report << '\n';
  errors.flush();
  // A failed output outranks a signal, and a signal outranks the game's own outcome: signal 15
  // gives 143 only when no output failed.
  if (!outputErrors_.empty()) return 2;
  if (signal_ != 0) return 128 + signal_;
  return outcome_.exitStatus();
}

void Session::releaseHold() {
  if (phase_ != Phase::holding) return;
  released_ = true;
  if (Pacer* pacer = host_.pacer()) pacer->wake();
}

void Session::pressKey(const KeyText& key) {
  if (phase_ == Phase::holding) releaseHold();
  else if (phase_ == Phase::playing && !scripted()) platform_->keyboard.press(key);
}

void Session::pressBreak() {
  bool leave;
  {
    std::lock_guard lock(inputMutex_);
    // Without a pacer each press counts as time 0, so no time seems to pass between presses.
    const double seconds = host_.pacer() ? host_.pacer()->wallUnits() * kUnitSeconds : 0;
    leave = burst_.press(seconds);
  }
  if (leave) close();
  else if (phase_ == Phase::holding) releaseHold();
  else if (phase_ == Phase::playing) platform_->keyboard.pressBreak();
}

void Session::close() {
  // The flag is set first, so a sleeper woken below finds it. clock_ is null until open() has
  // built it.
  closed_ = true;
  if (Pacer* pacer = host_.pacer()) pacer->wake();
  if (clock_) clock_->wake();
}

void Session::endBySignal(int signal) {
  signal_ = signal;
  close();
}

}  // namespace rr
