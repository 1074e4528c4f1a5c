/*
 * Runs a game on its own thread and hands its pictures and its outcome to the host's thread.
 * open() prepares script, recording and trace, start() launches the thread, and finish() joins it
 * and writes the results. In between, the clock's hook calls publish() on the game thread, which
 * copies the raster under pictureMutex_ for latestPicture() to fetch.
 */
#include "platform/realtime/realtime_session.h"

#include <iostream>

#include "platform/files/key_script_file.h"
#include "platform/files/key_script.h"
#include "platform/files/png_writer.h"

namespace rr {

RealtimeSession::RealtimeSession(const HostOptions& options) : options_(options), platform_(clock_) {
  clock_.setBeforeWait([this] { publish(); });
}

RealtimeSession::~RealtimeSession() {
  // Destroying a joinable std::thread ends the process, so it is joined here; close() comes first
  // because the game could otherwise go on waiting and hold up the join.
  if (thread_.joinable()) {
    close();
    thread_.join();
  }
}

std::string RealtimeSession::open() {
  if (!options_.replayPath.empty()) {
    KeyScript script;
    if (std::string error = loadKeyScript(options_.replayPath, script); !error.empty()) return error;
    clock_.setScript(std::move(script));
  } else if (options_.demo) {
    clock_.setScript(demoTitleKeys());
  }
  if (!options_.recordPath.empty()) recorder_.attach(platform_);
  if (options_.tracePath.empty()) return {};
  std::ostream* out = &std::cout;
  if (options_.tracePath != "-") {
    traceFile_.open(options_.tracePath, std::ios::binary | std::ios::trunc);
    if (!traceFile_) return options_.tracePath + ": cannot write the trace";
    out = &traceFile_;
  }
  trace_ = std::make_unique<Trace>(clock_, *out, /*fractional=*/true);
  platform_.setTrace(trace_.get());
  return {};
}

void RealtimeSession::publish() {
  const Screen& screen = platform_.screen;
  {
    std::lock_guard lock(pictureMutex_);
    if (picture_.generation == screen.generation() + 1) return;
    picture_.pixels = screen.raster();
    // The offset lets a screen still at generation 0 count as a picture: it is stored as 1, which
    // differs from the 0 in a fresh Picture.
    picture_.generation = screen.generation() + 1;  // 0 means "nothing yet"
  }
  // Called after the lock is released, so a listener may call latestPicture() without deadlock.
  if (pictureListener_) pictureListener_();
}

bool RealtimeSession::latestPicture(Picture& out) const {
  std::lock_guard lock(pictureMutex_);
  if (picture_.generation == out.generation) return false;
  out = picture_;
  return true;
}

void RealtimeSession::start(const GameFunction& game, std::function<void()> finished) {
  thread_ = std::thread([this, game, finished = std::move(finished)] {
    // Written without a lock: finish() reads it after the join.
    outcome_ = runProgram(platform_, game);
    publish();  // the final picture, with its report
    if (finished) finished();
  });
}

Outcome RealtimeSession::finish(std::ostream& errors) {
  if (thread_.joinable()) thread_.join();
  // A second call answers the stored outcome and writes no file again.
  if (finished_) return outcome_;
  finished_ = true;
  if (trace_) {
    trace_->write("end " + outcome_.describe());
    if (traceFile_.is_open()) traceFile_.flush(); else std::cout.flush();
  }
  if (!options_.screenshotPath.empty()) {
    const std::string error = writePng(options_.screenshotPath, platform_.screen.lastGraphicsPicture());
    if (!error.empty()) errors << "ramp-rider: " << error << '\n';
  }
  if (outcome_.kind == Outcome::Kind::fatal) errors << "ramp-rider: " << outcome_.report << '\n';
  if (!options_.recordPath.empty()) {
    if (const std::string error = recorder_.save(options_.recordPath, recordingStopTime(outcome_, clock_.now())); !error.empty())
      errors << "ramp-rider: " << error << '\n';
  }
  return outcome_;
}

}  // namespace rr
