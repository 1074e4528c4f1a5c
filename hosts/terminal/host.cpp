#include "hosts/terminal/host.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sys/stop_signals.h"
#include "present/game_thread.h"
#include "present/realtime_host.h"
#include "run/session.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/frame_update.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/device.h"
#include "hosts/terminal/sound.h"

namespace rr {
namespace {

using Steady = std::chrono::steady_clock;

std::string sizeText(int columns, int rows) { return std::to_string(columns) + " x " + std::to_string(rows); }

std::string tooSmallText(terminal::Size size) {
  return "the terminal is " + sizeText(size.columns, size.rows) + " characters; the game needs at least " +
         sizeText(kMinimumColumns, kMinimumRows) + " (" + sizeText(kHalfBlockColumns, kHalfBlockRows) +
         " shows every pixel): make the window larger or the font smaller";
}

const char* styleName(CellStyle style) {
  switch (style) {
    case CellStyle::halfBlocks: return "half blocks";
    case CellStyle::sextants: return "sextants";
    case CellStyle::braille: return "braille";
    case CellStyle::ascii: break;
  }
  return "ASCII";
}

// How the picture is drawn, when it is not every pixel in half blocks.
std::string drawingText(terminal::Size size, const PictureFit& fit) {
  std::string text = "the terminal is " + sizeText(size.columns, size.rows) + ": drawing in " + styleName(fit.style);
  if (!fit.everyPixel())
    text += ", " + sizeText(fit.dotColumns, fit.dotRows) + " dots for the 320 x 200 pixels, each lit where any of its pixels is";
  text += " (" + sizeText(kHalfBlockColumns, kHalfBlockRows) + " shows every pixel in half blocks)";
  if (fit.style == CellStyle::ascii) text += "; the locale does not say UTF-8: set LANG=C.UTF-8 for block characters";
  return text;
}

class TerminalHost : public RealtimeHost {
 public:
  TerminalHost(const RunOptions& options, ColourMode colours, GlyphSupport glyphs)
      : options_(options), colours_(colours), glyphs_(glyphs), session_(options, *this) {}
  int run(const GameFunction& game, terminal::Size size);
  ToneSink* toneSink() override { return sound_ ? sound_->sink() : nullptr; }

 private:
  void wakeLoop() override { terminal::poke(wake_[1], 'w'); }
  int timeoutMs() const;
  void show(bool everything);
  // Draws the picture again from the last one shown (what was over it is gone).
  void redraw();
  void resize();
  void reenter();
  // What the controls say under the picture: the held report's hint, a
  // line they said for a while, or the pause line.
  void drawControlsLine();
  void expireSaid();
  // A line of text centred under the picture, or over its last row when
  // the terminal has no row to spare; clearLine takes it away.
  void drawLine(const std::string& text);
  void clearLine();
  int lineRow() const;
  void updateSound();
  void handleSignals();
  // Answers false when the terminal is gone.
  bool readKeys();
  void swallowBurst();
  void dispatch(const std::vector<Key>& events);
  void write(const std::string& bytes) {
    if (!terminal::writeAll(bytes)) session_.close();  // the terminal is gone
  }

  RunOptions options_;
  const ColourMode colours_;
  const GlyphSupport glyphs_;
  Session session_;
  std::unique_ptr<TerminalSound> sound_;
  int wake_[2] = {-1, -1};
  int signals_ = -1;
  std::string deferredErrors_;  // what was said while the game's screen was up
  bool hinted_ = false;
  std::string line_;  // the line under the picture now
  std::string said_;  // the controls' last said line, shown until saidUntil_
  Steady::time_point saidUntil_;
  bool suspended_ = false;  // stopped or in the background: the shell has the terminal

  terminal::Size size_;
  std::optional<PictureFit> fit_;
  Placement placement_;
  Raster picture_{};
  CellGrid previous_;

  KeyDecoder decoder_;
  Steady::time_point sequenceDeadline_;
  std::vector<Key> events_;
};

int TerminalHost::run(const GameFunction& game, terminal::Size size) {
  if (!session_.open(std::cerr)) return 2;
  signals_ = posix::openSignalPipe({SIGWINCH, SIGCONT, SIGTSTP});
  if (signals_ < 0 || !posix::makePipe(wake_)) {
    std::cerr << "ramp-rider: cannot set up the terminal's event pipes\n";
    return 2;
  }
  terminal::installCrashHandlers();
  sound_ = std::make_unique<TerminalSound>(session_.timeMap(), options_.show.mute, std::cerr);
  updateSound();  // silent away from the game's own speed
  if (!terminal::enterRaw()) {
    std::cerr << "ramp-rider: cannot switch the terminal to raw input\n";
    return 2;
  }
  size_ = size;
  resize();
  GameThread thread;
  thread.start([&] { session_.play(game); });

  while (!runIsOver()) {
    const terminal::Ready ready = terminal::waitReady(wake_[0], signals_, timeoutMs());
    if (ready.signal) handleSignals();
    if (ready.wake) {
      char bytes[64];
      terminal::drain(wake_[0], bytes, sizeof bytes);
      std::ostringstream said;
      sound_->checkDevice(said);
      deferredErrors_ += said.str();
      show(false);
      if (reportIsHeld() && !hinted_) {
        hinted_ = true;
        drawControlsLine();
      }
    }
    expireSaid();
    if (ready.input) {
      readKeys();
    } else if (decoder_.pending() && Steady::now() >= sequenceDeadline_) {
      events_.clear();
      decoder_.expire(events_);
      dispatch(events_);
    }
  }
  swallowBurst();
  thread.finish();
  sound_.reset();
  terminal::restore();
  std::cerr << deferredErrors_;
  return session_.finish(std::cerr);
}

int TerminalHost::timeoutMs() const {
  if (!decoder_.pending() && said_.empty()) return -1;
  Steady::time_point deadline = decoder_.pending() ? sequenceDeadline_ : saidUntil_;
  if (!said_.empty()) deadline = std::min(deadline, saidUntil_);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void TerminalHost::show(bool everything) {
  if (suspended_) return;
  const bool fresh = latestPicture(picture_);
  if (!fresh && !everything) return;
  std::string out;
  if (everything) {
    out += "\x1b[0m\x1b[2J";  // plain colours first: a clear paints with the current background
    previous_ = {};
  }
  if (fit_) {
    CellGrid next = mapRaster(picture_, *fit_);
    appendFrameUpdate(out, previous_, next, placement_, colours_, paletteOf(options_.show.colours));
    previous_ = std::move(next);
  } else if (everything) {
    // Two short lines, each whole in 40 columns (the terminal does not wrap).
    out += "\x1b[1;1HPlease make the terminal larger:\x1b[2;1Hat least " + sizeText(kMinimumColumns, kMinimumRows) +
           " (now " + sizeText(size_.columns, size_.rows) + ").";
  }
  if (!out.empty()) write(out);
}

void TerminalHost::redraw() {
  if (suspended_ || !fit_) return;
  CellGrid next = mapRaster(picture_, *fit_);
  std::string out;
  appendFrameUpdate(out, previous_, next, placement_, colours_, paletteOf(options_.show.colours));
  previous_ = std::move(next);
  if (!out.empty()) write(out);
}

void TerminalHost::resize() {
  // The set and size follow the terminal at once.
  fit_ = fitPicture(size_.columns, size_.rows, glyphs_);
  // Too small to show the picture: the game waits until it fits again.
  session_.controls().fits(canShowPicture(size_.columns, size_.rows));
  updateSound();
  if (fit_) {
    placement_.row = (size_.rows - fit_->rows) / 2;
    placement_.column = (size_.columns - fit_->columns) / 2;
  }
  line_.clear();
  show(true);
  drawControlsLine();
}

void TerminalHost::reenter() {
  // Continued in the background ("bg"): the shell keeps the terminal; the
  // game waits for "fg" and its SIGCONT before it draws again.
  suspended_ = !terminal::inForeground();
  if (suspended_) return;
  terminal::enterRaw();
  if (const auto size = terminal::querySize()) size_ = *size;
  resize();
}

void TerminalHost::drawControlsLine() {
  const std::string line = hinted_ ? Session::kHint : !said_.empty() ? said_ : session_.controls().pausedLine();
  if (line == line_) return;
  // The old line away first, then the new one.
  if (!line_.empty()) clearLine();
  line_ = line;
  if (!line_.empty()) drawLine(line_);
}

void TerminalHost::expireSaid() {
  if (said_.empty() || Steady::now() < saidUntil_) return;
  said_.clear();
  drawControlsLine();
}

void TerminalHost::updateSound() {
  if (!sound_) return;
  std::ostringstream said;
  sound_->pause(!session_.controls().soundOn(), said);
  deferredErrors_ += said.str();
}

int TerminalHost::lineRow() const {
  const int under = placement_.row + previous_.height;  // 0-based
  return under < size_.rows ? under : size_.rows - 1;
}

void TerminalHost::drawLine(const std::string& text) {
  if (!fit_ || suspended_ || size_.columns < static_cast<int>(text.size())) return;
  const int column = (size_.columns - static_cast<int>(text.size())) / 2;
  write("\x1b[0m\x1b[" + std::to_string(lineRow() + 1) + ";" + std::to_string(column + 1) + "H" + text);
}

void TerminalHost::clearLine() {
  if (!fit_ || suspended_) return;
  const int row = lineRow() - placement_.row;
  if (row >= previous_.height) {
    write("\x1b[0m\x1b[" + std::to_string(lineRow() + 1) + ";1H\x1b[2K");
    return;
  }
  // Over the picture: its row is written again.
  for (int column = 0; column < previous_.width; ++column)
    previous_.cells[static_cast<std::size_t>(row * previous_.width + column)].glyph = 0;
  redraw();
}

void TerminalHost::handleSignals() {
  char received[64];
  const int count = terminal::drain(signals_, received, sizeof received);
  for (int i = 0; i < count; ++i) {
    const int signal = received[i];
    if (signal == SIGWINCH) {
      if (const auto size = terminal::querySize()) size_ = *size;
      resize();
    } else if (signal == SIGTSTP) {
      suspended_ = true;
      std::ostringstream said;
      sound_->pause(true, said);
      deferredErrors_ += said.str();
      terminal::suspend();
      updateSound();
      // Also when the stop did not happen (a process group without a shell
      // to continue it is not stopped), the game must not go on cooked.
      reenter();
    } else if (signal == SIGCONT) {
      // Back from a stop (ours or anyone's): the shell had the terminal meanwhile.
      reenter();
    } else if (posix::endsRun(signal)) {
      session_.endBySignal(signal);
    }
  }
}

bool TerminalHost::readKeys() {
  char buffer[4096];
  const long n = terminal::readInput(buffer, sizeof buffer);
  if (n == -2) return true;
  if (n <= 0) {
    session_.close();  // the terminal is gone
    return false;
  }
  events_.clear();
  decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), events_);
  if (decoder_.pending()) sequenceDeadline_ = Steady::now() + std::chrono::milliseconds(KeyDecoder::kSequenceTimeoutMs);
  dispatch(events_);
  return true;
}

// Breaks that ended the run may be the start of a burst of three: the rest
// of it is still read here, for at most a second, so that no Ctrl+C reaches
// the shell; its third press leaves at once.
void TerminalHost::swallowBurst() {
  const auto until = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                         std::chrono::duration<double>(session_.breakBurstLeft()));
  while (!suspended_ && session_.breakBurstLeft() > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Steady::now()).count();
    if (left <= 0) return;
    const terminal::Ready ready = terminal::waitReady(wake_[0], signals_, static_cast<int>(left));
    if (ready.signal) {
      handleSignals();
      return;
    }
    if (ready.wake) {
      char bytes[64];
      terminal::drain(wake_[0], bytes, sizeof bytes);
    }
    if (ready.input && !readKeys()) return;
  }
}

void TerminalHost::dispatch(const std::vector<Key>& events) {
  // A terminal has no full screen nor screenshots of its own: those actions do nothing here.
  for (const Key& event : events) {
    const Handled handled = session_.controls().typed(event);
    if (!handled.said.empty()) {
      said_ = handled.said;
      saidUntil_ = Steady::now() + std::chrono::milliseconds(kSaidLineMs);
    }
    if (handled.changed) updateSound();
    if (handled.changed || !handled.said.empty()) drawControlsLine();
  }
}

}  // namespace

std::string terminalMissing() { return {}; }

int runTerminal(const RunOptions& options, const GameFunction& game) {
  if (!terminal::interactive()) {
    std::cerr << "ramp-rider: the terminal mode needs a terminal on standard input and standard output "
                 "(for scripted runs use --headless)\n";
    return 2;
  }
  if (options.writes.tracePath == "-") {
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
  const GlyphSupport glyphs = glyphSupportFromEnvironment();
  const std::optional<PictureFit> fit = fitPicture(size->columns, size->rows, glyphs);
  if (!fit) {
    std::cerr << "ramp-rider: " << tooSmallText(*size) << '\n';
    return 2;
  }
  if (fit->style != CellStyle::halfBlocks) std::cerr << "ramp-rider: " << drawingText(*size, *fit) << '\n';

  TerminalHost host(options, *colours, glyphs);
  return host.run(game, *size);
}

}  // namespace rr
