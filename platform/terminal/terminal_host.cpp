/*
 * Plays the game in a text terminal: runTerminal() checks that the terminal will do, then
 * TerminalHost::run() switches it to raw input and loops until the phase is done. The session's
 * callbacks only poke a pipe, so drawing, keys, signals and the end of the game are all handled in
 * that one loop. A game that ends with a report waits for a key before the host is done. Messages
 * gathered meanwhile are printed once the terminal is restored.
 */
#include "platform/terminal/terminal_host.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/realtime/realtime_session.h"
#include "platform/terminal/break_counter.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/frame_update.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_device.h"
#if RR_TERMINAL_SOUND
#include "platform/sdl/audio_output.h"
#endif

namespace rr {
namespace {

using Steady = std::chrono::steady_clock;

std::string sizeText(int columns, int rows) { return std::to_string(columns) + " x " + std::to_string(rows); }

std::string tooSmallText(terminal::Size size) {
  return "the terminal is " + sizeText(size.columns, size.rows) + " characters; the game needs at least " +
         sizeText(kBrailleColumns, kBrailleRows) + " (" + sizeText(kHalfBlockColumns, kHalfBlockRows) +
         " shows every pixel): make the window larger or the font smaller";
}

bool localeIsUtf8() {
  // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=en_US.UTF-8
  // answers false.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string text(value);
    return text.find("UTF-8") != std::string::npos || text.find("utf8") != std::string::npos ||
           text.find("UTF8") != std::string::npos || text.find("utf-8") != std::string::npos;
  }
  return false;
}

// The speaker's sound through the audio device when this build has one.
class Sound {
 public:
  Sound(RealtimeSession& session, const HostOptions& options) : session_(session) {
#if RR_TERMINAL_SOUND
    output_ = AudioOutput::open(session.clock(), options.mute, std::cerr);
    if (output_) session.platform().speaker.setSink(output_.get());
#else
    if (!options.mute) std::cerr << "ramp-rider: this build has no sound (SDL2 was missing); playing silently\n";
#endif
  }
  // Runs before output_ is destroyed, so the speaker is not left pointing at a dead output.
  ~Sound() { session_.platform().speaker.setSink(nullptr); }
  // Notices an audio device that went away (the game plays on silently).
  void checkDevice(std::ostream& errors) {
#if RR_TERMINAL_SOUND
    if (output_) output_->checkDevice(errors);
#else
    (void)errors;
#endif
  }
  // Silent while the program is stopped (Ctrl+Z), as it was before after.
  void pause(bool paused) {
#if RR_TERMINAL_SOUND
    if (!output_) return;
    if (paused) {
      // Kept so that sound that was muted before the stop stays muted after it.
      mutedBefore_ = output_->muted();
      output_->setMuted(true);
    } else {
      output_->setMuted(mutedBefore_);
    }
#else
    (void)paused;
#endif
  }

 private:
  RealtimeSession& session_;
#if RR_TERMINAL_SOUND
  std::unique_ptr<AudioOutput> output_;
  bool mutedBefore_ = false;
#endif
};

class TerminalHost {
 public:
  TerminalHost(RealtimeSession& session, Sound& sound, bool playedBack, ColourMode colours, const Palette& palette)
      : session_(session), sound_(sound), playedBack_(playedBack), colours_(colours), palette_(palette) {}
  int run(const GameFunction& game, terminal::Size size);

 private:
  enum class Phase { playing, waitingForKey, done };

  int timeoutMs() const;
  void show(bool everything);
  void resize();
  void reenter();
  void drawHint();
  void gameEnded();
  // Joins the game and keeps what it says for after the terminal is restored.
  void finishSession();
  void closeNow();
  void handleSignals();
  void readKeys();
  void dispatch(const std::vector<Key>& events);
  void write(const std::string& bytes) {
    // Once the phase is done a failed write is ignored, so closing is not started again.
    if (!terminal::writeAll(bytes) && phase_ != Phase::done) closeNow();  // the terminal is gone
  }

  RealtimeSession& session_;
  Sound& sound_;
  const bool playedBack_;  // a replay or the demo: only the break key counts
  const ColourMode colours_;
  const Palette& palette_;  // the monitor's colours
  // The read end, which the loop waits on, and the write end, which the session's callbacks poke.
  int wake_[2] = {-1, -1};
  int signals_ = -1;
  Phase phase_ = Phase::playing;
  // Set in the session's end callback and read in the loop.
  std::atomic<bool> ended_{false};
  Outcome outcome_{Outcome::Kind::closed, {}, {}};
  bool finished_ = false;
  std::string deferredErrors_;  // what finish() said while the game's screen was up
  int leaveSignal_ = 0;
  bool suspended_ = false;  // stopped or in the background: the shell has the terminal

  terminal::Size size_;
  std::optional<CellStyle> style_;
  Placement placement_;
  RealtimeSession::Picture picture_;
  // The cells last drawn, against which the next update is worked out.
  CellGrid previous_;

  KeyDecoder decoder_;
  // Means something only while decoder_.pending(): the moment when an unfinished key sequence is
  // given up.
  Steady::time_point sequenceDeadline_;
  BreakCounter breaks_;
  std::vector<Key> events_;
};

int TerminalHost::run(const GameFunction& game, terminal::Size size) {
  signals_ = terminal::installSignalHandlers();
  if (signals_ < 0 || !terminal::makePipe(wake_)) {
    std::cerr << "ramp-rider: cannot set up the terminal's event pipes\n";
    return 2;
  }
  if (!terminal::enterRaw()) {
    std::cerr << "ramp-rider: cannot switch the terminal to raw input\n";
    return 2;
  }
  size_ = size;
  // Settles style_ and placement_, which show() draws by, and paints the screen once before the
  // game starts.
  resize();
  session_.setPictureListener([this] { terminal::poke(wake_[1], 'p'); });
  session_.start(game, [this] {
    // The flag comes before the poke, so the loop woken by it finds the flag set.
    ended_ = true;
    terminal::poke(wake_[1], 'e');
  });

  while (phase_ != Phase::done) {
    const terminal::Ready ready = terminal::waitReady(wake_[0], signals_, timeoutMs());
    if (ready.signal) handleSignals();
    if (phase_ == Phase::done) break;
    if (ready.wake) {
      char bytes[64];
      // The bytes only wake the loop. Their values are not looked at, so one pass can serve
      // several pokes.
      terminal::drain(wake_[0], bytes, sizeof bytes);
      std::ostringstream said;
      sound_.checkDevice(said);
      deferredErrors_ += said.str();
      show(false);
      // The phase is checked too, because ended_ stays set: a later wake must not finish the
      // session again.
      if (ended_ && phase_ == Phase::playing) gameEnded();
    }
    // Waiting input goes before the timeout, since it may hold the rest of a sequence whose
    // deadline has just passed.
    if (ready.input) {
      readKeys();
    } else if (decoder_.pending() && Steady::now() >= sequenceDeadline_) {
      events_.clear();
      decoder_.expire(events_);
      dispatch(events_);
    }
  }

  if (!finished_) closeNow();
  // Restored before anything is printed, so the messages do not land in the game's picture.
  terminal::restore();
  std::cerr << deferredErrors_;
  if (outcome_.kind == Outcome::Kind::breakKey) std::cerr << "ramp-rider: " << outcome_.report << '\n';
  std::cerr.flush();
  if (leaveSignal_ != 0) return terminal::dieOf(leaveSignal_);
  return outcome_.exitStatus();
}

int TerminalHost::timeoutMs() const {
  if (!decoder_.pending()) return -1;
  // Rounded up, so 0.4 ms left waits 1 ms; rounding down would give 0 and spin until the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(sequenceDeadline_ - Steady::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void TerminalHost::show(bool everything) {
  // Nothing may be drawn while the shell has the terminal. Pictures skipped here do no harm,
  // because reenter() redraws in full.
  if (suspended_) return;
  const bool fresh = session_.latestPicture(picture_);
  if (!fresh && !everything) return;
  std::string out;
  if (everything) {
    out += "\x1b[0m\x1b[2J";  // plain colours first: a clear paints with the current background
    previous_ = {};
  }
  if (style_) {
    CellGrid next = mapRaster(picture_.pixels, *style_);
    appendFrameUpdate(out, previous_, next, placement_, colours_, palette_);
    previous_ = std::move(next);
  } else if (everything) {
    // Reached when no cell style fits the window. The game goes on, and a resize to a fitting size
    // brings the picture back.
    out += "\x1b[1;1HPlease make the terminal larger: at least " + sizeText(kBrailleColumns, kBrailleRows) +
           " (now " + sizeText(size_.columns, size_.rows) + ").";
  }
  if (!out.empty()) write(out);
}

void TerminalHost::resize() {
  style_ = styleFor(size_.columns, size_.rows);
  if (style_) {
    const bool half = *style_ == CellStyle::halfBlocks;
    // Centres the picture: of 5 spare rows, 2 go above it and 3 below.
    placement_.row = (size_.rows - (half ? kHalfBlockRows : kBrailleRows)) / 2;
    placement_.column = (size_.columns - (half ? kHalfBlockColumns : kBrailleColumns)) / 2;
  }
  show(true);
  // The full redraw has cleared the hint as well, so it is put back.
  if (phase_ == Phase::waitingForKey) drawHint();
}

void TerminalHost::reenter() {
  // Continued in the background ("bg"): the shell keeps the terminal; the
  // game waits for "fg" and its SIGCONT before it draws again.
  suspended_ = !terminal::inForeground();
  if (suspended_) return;
  // The shell may have changed the input mode, and the window may have changed size, while the
  // program was away. Both are taken afresh before the full redraw.
  terminal::enterRaw();
  if (const auto size = terminal::querySize()) size_ = *size;
  resize();
}

void TerminalHost::drawHint() {
  static const std::string kHint = "Press a key to leave";
  if (!style_ || suspended_) return;
  const int row = placement_.row + previous_.height;  // 0-based row under the picture
  // The hint is left out when the picture reaches the last row or the window is narrower than the
  // text.
  if (row >= size_.rows || size_.columns < static_cast<int>(kHint.size())) return;
  // The hint has 20 characters: in 80 columns it starts at 0-based column 30, which is sent as 31.
  const int column = (size_.columns - static_cast<int>(kHint.size())) / 2;
  write("\x1b[0m\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H" + kHint);
}

void TerminalHost::finishSession() {
  std::ostringstream said;  // shown once the terminal is restored
  outcome_ = session_.finish(said);
  deferredErrors_ += said.str();
  finished_ = true;
}

// Finishing comes first, as outcome_ decides whether there is a report to hold. The hint goes last
// because it is placed by the height of the grid show() has just drawn.
void TerminalHost::gameEnded() {
  finishSession();
  show(false);  // the final picture, with its report
  const bool report = outcome_.kind == Outcome::Kind::fatal || outcome_.kind == Outcome::Kind::breakKey;
  phase_ = report ? Phase::waitingForKey : Phase::done;
  if (report) drawHint();
}

void TerminalHost::closeNow() {
  phase_ = Phase::done;
  // The session is already finished when the host is only waiting for a key, and it must not be
  // finished twice.
  if (finished_) return;
  session_.close();
  finishSession();
}

void TerminalHost::handleSignals() {
  char received[64];
  const int count = terminal::drain(signals_, received, sizeof received);
  // Each byte is one signal number. The loop stops once a signal has ended the run, so those
  // behind it are not handled.
  for (int i = 0; i < count && phase_ != Phase::done; ++i) {
    const int signal = received[i];
    if (signal == SIGWINCH) {
      if (const auto size = terminal::querySize()) size_ = *size;
      resize();
    } else if (signal == SIGTSTP) {
      suspended_ = true;
      sound_.pause(true);
      terminal::suspend();
      sound_.pause(false);
      // Also when the stop did not happen (a process group without a shell
      // to continue it is not stopped), the game must not go on cooked.
      reenter();
    } else if (signal == SIGCONT) {
      // Back from a stop (ours or anyone's): the shell had the terminal meanwhile.
      reenter();
    } else {
      leaveSignal_ = signal;
      closeNow();
    }
  }
}

void TerminalHost::readKeys() {
  char buffer[4096];
  const long n = terminal::readInput(buffer, sizeof buffer);
  // Nothing to read just now, which is not the end of the terminal as the values below are.
  if (n == -2) return;
  if (n <= 0) {
    closeNow();  // the terminal is gone
    return;
  }
  events_.clear();
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), events_);
  // Each read that leaves a sequence unfinished starts its time limit anew.
  if (decoder_.pending()) sequenceDeadline_ = Steady::now() + std::chrono::milliseconds(KeyDecoder::kSequenceTimeoutMs);
  dispatch(events_);
}

void TerminalHost::dispatch(const std::vector<Key>& events) {
  Keyboard& keyboard = session_.platform().keyboard;
  for (const Key& event : events) {
    if (phase_ == Phase::done) return;
    const double seconds = std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
    // Breaks are counted in both phases before anything else is done with them. The third within a
    // second closes the run and is not passed on as a key.
    if (event.isBreak() && breaks_.press(seconds)) {
      closeNow();
      return;
    }
    // Any event ends the wait, a single break included, and the rest of the batch is dropped.
    if (phase_ == Phase::waitingForKey) {
      phase_ = Phase::done;
      return;
    }
    if (event.isBreak() || !playedBack_) keyboard.press(event);
  }
}

}  // namespace

// Checks everything it can before raw mode is entered, while messages still print normally. Each
// refusal returns 2; braille drawing and a locale without UTF-8 only bring a warning.
int runTerminal(const HostOptions& options, const GameFunction& game) {
  if (!terminal::interactive()) {
    std::cerr << "ramp-rider: the terminal mode needs a terminal on standard input and standard output "
                 "(for scripted runs use --headless)\n";
    return 2;
  }
  if (options.tracePath == "-") {
    std::cerr << "ramp-rider: --trace -: standard output is the game's display in the terminal mode; "
                 "write the trace to a file\n";
    return 2;
  }
  const std::optional<ColourMode> colours = colourModeFromEnvironment();
  if (!colours) {
    std::cerr << "ramp-rider: " << cannotDrawHereText() << '\n';
    return 2;
  }
  const std::optional<terminal::Size> size = terminal::querySize();
  if (!size) {
    std::cerr << "ramp-rider: cannot read the terminal's size\n";
    return 2;
  }
  const std::optional<CellStyle> style = styleFor(size->columns, size->rows);
  if (!style) {
    std::cerr << "ramp-rider: " << tooSmallText(*size) << '\n';
    return 2;
  }
  if (*style == CellStyle::braille)
    std::cerr << "ramp-rider: the terminal is " << sizeText(size->columns, size->rows) << ": drawing in braille ("
              << sizeText(kHalfBlockColumns, kHalfBlockRows) << " shows every pixel)\n";
  if (!localeIsUtf8())
    std::cerr << "ramp-rider: the locale does not say UTF-8; if the picture shows odd characters, set LANG=C.UTF-8\n";

  // The order of these three matters: they are destroyed in reverse, so ~Sound() still finds the
  // session whose speaker it detaches.
  RealtimeSession session(options);
  if (std::string error = session.open(); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  Sound sound(session, options);
  TerminalHost host(session, sound, !options.replayPath.empty() || options.demo, *colours, paletteOf(options.colours));
  return host.run(game, *size);
}

}  // namespace rr
