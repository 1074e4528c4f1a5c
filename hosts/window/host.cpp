#include "hosts/window/host.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "media/png_writer.h"
#include "sys/files.h"
#include "sys/quiet_standard_error.h"
#include "sys/stop_signals.h"
#include "present/game_thread.h"
#include "present/realtime_host.h"
#include "run/session.h"
#include "present/audio_output.h"
#include "hosts/window/bindings.h"
#include "hosts/window/display.h"
#include "hosts/window/display_loss.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/keys.h"
#include "present/key_repeat.h"
#include "hosts/window/screenshot.h"
#include "hosts/window/video_driver.h"
#include "hosts/window/wait.h"

namespace rr {
namespace {

// How long the loop sleeps with nothing to do: it looks at the gamepads'
// hot-plugging then (SDL finds new pads only when asked).
constexpr int kIdleWaitMs = 1000;
// After input from the display, SDL's X11 part settles a focus change some
// 200 ms later, and only when asked again.
constexpr int kSettleWaitMs = 250;
constexpr Uint64 kSettleMs = 300;
// An open gamepad is read only when the loop asks: about as often as a
// display shows a picture (SDL's own wait would ask a thousand times a second).
constexpr int kPadWaitMs = 16;
// An event pushed from another thread may reach SDL's queue just after its wake-up.
constexpr int kPushedWaitMs = 2;
// Where SDL's own wait sleeps (not X11): a wake-up from another thread can be
// lost in a race inside it; looking again four times a second bounds what
// such a loss costs.
constexpr int kSdlWaitMs = 250;

// How long a notice (a screenshot saved, the sound off) stays over the picture.

// SDL's video start-up: the libraries it tries write their own complaints to
// standard error; the game reports what SDL answers, once, in its own words.
int initVideo() {
  posix::QuietStandardError quiet;
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

// SDL falls back to its invisible offscreen driver when no window system
// answers; a window there would be a game nobody sees.
bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

bool displayNamed() { return missingDisplayHere().empty(); }

// A game driven from a test goes on without the focus, which a test's
// window may never get.
RunOptions withoutFocusPause(RunOptions options, const WindowProbe& probe) {
  if (probe.presented) options.input.pauseOnFocusLoss = false;
  return options;
}

struct SdlVideo {
  std::string error;
  SdlVideo() {
    // The run's signals are the session's (sys/stop_signals.h), as in every mode.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    skipLibdecorWithoutPlugins();
    if (!displayNamed()) error = missingDisplayHere();
    else if (std::string why = waylandStartProblem(); !why.empty()) error = why;
    else if (initVideo() != 0) error = SDL_GetError();
    else if (invisibleDriver()) {
      const char* x11 = std::getenv("DISPLAY");
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      error = std::string("the display ") + (x11 ? x11 : "") + (x11 && wayland ? " / " : "") + (wayland ? wayland : "") +
              " does not answer (try --terminal)";
    }
  }
  ~SdlVideo() { SDL_Quit(); }
};

class WindowHost : public RealtimeHost {
 public:
  WindowHost(const RunOptions& options, const WindowProbe& probe)
      : options_(withoutFocusPause(options, probe)), probe_(probe), padRules_(options.input.bindings, options.reads.watching()) {}
  int run(const GameFunction& game);
  ToneSink* toneSink() override { return audio_.get(); }

 private:
  void wakeLoop() override;
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);
  void handlePadButton(const SDL_ControllerButtonEvent& button);
  // Does what the controls answered: repeats the key given, does the
  // window's own action, shows what changed.
  void follow(const Handled& handled, int id);
  // Shows what the controls say: the pause over the picture, the state in
  // the title, the sound on or off.
  void showControls();
  void saveScreenshot();
  // A line over the picture for a moment, in the monitor's colours.
  void notify(const std::string& text);
  void presentIfChanged();
  // A new picture or the held report from the game's thread.
  void takeGameNews();
  int sleepLimitMs() const;
  // The display went away: the run ends as on a hang-up.
  void sayDisplayLost();
  [[noreturn]] void endForLostDisplay();

  RunOptions options_;
  WindowProbe probe_;
  std::unique_ptr<AudioOutput> audio_;  // outlives the game thread, which feeds it
  WindowDisplay display_;
  std::unique_ptr<Session> session_;
  Uint32 wakeEvent_ = 0;
  EventWait wait_;
  GameThread game_;
  const GameFunction* gameFunction_ = nullptr;
  Uint64 lastDisplayInput_ = 0;
  Raster picture_{};
  bool dirty_ = true;
  bool hinted_ = false;
  KeyRepeat repeat_;
  int heldKey_ = -1;          // scan code of the last key that went down
  bool awaitingText_ = false; // its character comes as text input
  bool lastWasRepeat_ = false;
  PadRules padRules_;
  Gamepads gamepads_;
  bool swallowText_ = false;    // the text of a key the controls took
  std::string lastSaid_;        // a line said again without a change is not said twice
  Uint64 noticeUntil_ = 0;      // when the notice over the picture goes (0: none)
};

int WindowHost::run(const GameFunction& game) {
  session_ = std::make_unique<Session>(options_, *this);
  if (!session_->open(std::cerr)) return 2;
  // Watched from before the window shows: a signal that comes while the
  // window, the sound or the pads are still opening ends the run in order.
  posix::SignalWatch signals([this](int signal) { session_->endBySignal(signal); });
  // From before the window opens: it may be lost while it opens.
  gameFunction_ = &game;
  watchX11Loss([this] { endForLostDisplay(); });
  if (const std::string error = display_.open(options_); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  if (!display_.notice().empty()) std::cerr << "ramp-rider: " << display_.notice() << '\n';
  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<Uint32>(-1)) {
    std::cerr << "ramp-rider: " << SDL_GetError() << '\n';
    return 2;
  }
  audio_ = AudioOutput::open(session_->timeMap(), options_.show.mute, std::cerr);
  session_->controls().setSoundDevice(audio_ != nullptr);
  showControls();
  SDL_StartTextInput();
  gamepads_.open();  // a build of SDL without game controllers still plays with the keys
  wait_.open(display_.window(), wakeEvent_);
  game_.start([&] { session_->play(game); });

  while (!runIsOver()) {
    if (wait_.takeWake()) takeGameNews();
    if (noticeUntil_ && SDL_GetTicks64() >= noticeUntil_) {
      noticeUntil_ = 0;
      display_.setBriefLine("");
      dirty_ = true;
    }
    presentIfChanged();
    // The display's events after the present: whatever it read while
    // presenting is taken before the loop sleeps.
    bool handled = false;
    SDL_Event event;
    while (!runIsOver() && SDL_PollEvent(&event)) handle(event), handled = true;
    if (const auto key = repeat_.due(SDL_GetTicks64())) session_->controls().press(*key), handled = true;
    if (handled || runIsOver()) continue;  // what they changed is shown first
    if (wait_.sleep(wait_.takePushed() ? kPushedWaitMs : sleepLimitMs(), event)) handle(event);
  }
  game_.finish();
  display_.close();
  audio_.reset();
  wait_.close();
  const int status = session_->finish(std::cerr);
  // The display lost while SDL lets go of it: the run has ended already.
  watchX11Loss([status] { std::_Exit(status); });
  return status;
}

void WindowHost::sayDisplayLost() {
  std::cerr << "ramp-rider: the display " << displayName() << " was lost; the run ends as on a hang-up\n";
}

void WindowHost::endForLostDisplay() {
  // Called from inside Xlib, which must not be entered again: the game ends,
  // its outputs are written, and the process leaves without SDL.
  sayDisplayLost();
  session_->endBySignal(posix::kHangUp);
  if (game_.started()) game_.finish();
  else session_->play(*gameFunction_);  // not started yet: it ends at once and writes the outputs
  std::_Exit(session_->finish(std::cerr));
}

void WindowHost::wakeLoop() { wait_.wake(); }

int WindowHost::sleepLimitMs() const {
  int limit = kIdleWaitMs;
  if (gamepads_.any()) limit = kPadWaitMs;
  else if (SDL_GetTicks64() - lastDisplayInput_ < kSettleMs) limit = kSettleWaitMs;
  if (!wait_.ownSleep()) limit = std::min(limit, kSdlWaitMs);
  if (noticeUntil_) {
    const Uint64 now = SDL_GetTicks64();
    limit = std::min<Uint64>(static_cast<Uint64>(limit), noticeUntil_ > now ? noticeUntil_ - now : 0);
  }
  if (const auto deadline = repeat_.deadline()) {
    const Uint64 now = SDL_GetTicks64();
    limit = std::min<Uint64>(static_cast<Uint64>(limit), *deadline > now ? *deadline - now : 0);
  }
  return limit;
}

void WindowHost::takeGameNews() {
  if (latestPicture(picture_)) {
    display_.show(picture_);
    dirty_ = true;
  }
  if (reportIsHeld() && !hinted_) {
    // The report stays in the window until a key or the close button.
    hinted_ = true;
    repeat_.stop();
    showControls();
  }
}

void WindowHost::presentIfChanged() {
  if (!dirty_ || !display_.isOpen()) return;
  dirty_ = false;
  display_.present();
  if (probe_.presented) {
    WindowFrame frame;
    frame.pixels = display_.readBack(frame.width, frame.height);
    frame.ending = hinted_;
    frame.overlay = display_.overlay();
    if (const char* title = SDL_GetWindowTitle(display_.window())) frame.title = title;
    probe_.presented(frame);
  }
}

void WindowHost::handle(const SDL_Event& event) {
  if (event.type == wakeEvent_) return;  // the news is taken at the top of the loop
  if (event.type < SDL_USEREVENT) lastDisplayInput_ = SDL_GetTicks64();
  if (gamepads_.handle(event, padRules_)) {
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) repeat_.stop();
    return;
  }
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN: handlePadButton(event.cbutton); break;
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)))
        padRules_.up(event.cbutton.which, name);
      repeat_.release(padRepeatId(event.cbutton.which, event.cbutton.button));
      break;
    case SDL_QUIT:
      if (waylandLost(display_.window())) {
        sayDisplayLost();
        session_->endBySignal(posix::kHangUp);
      }
      session_->close();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: session_->close(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          repeat_.stop();
          follow(session_->controls().focus(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED), 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          display_.invalidate();
          dirty_ = true;
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: handleKeyDown(event.key); break;
    case SDL_KEYUP: repeat_.release(event.key.keysym.scancode); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_AUDIODEVICEREMOVED:
      if (audio_ && !event.adevice.iscapture) audio_->deviceRemoved(event.adevice.which, std::cerr);
      break;
    default: break;
  }
}

void WindowHost::handleKeyDown(const SDL_KeyboardEvent& key) {
  // SDL's own repeat is ignored, and the text input that comes with it.
  lastWasRepeat_ = key.repeat != 0;
  if (lastWasRepeat_) return;
  const int id = key.keysym.scancode;
  const SDL_Keycode sym = key.keysym.sym;
  heldKey_ = id;
  awaitingText_ = false;
  swallowText_ = false;
  repeat_.stop();
  // A lone modifier is no key (and leaves no held report).
  if ((sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_CAPSLOCK || sym == SDLK_NUMLOCKCLEAR) return;
  const KeyDown mapped = mapKeyDown(sym, key.keysym.mod);
  const Handled handled = session_->controls().key({keyBindingName(sym, key.keysym.mod), mapped.key});
  // A key that did nothing yet types its character as text input next.
  swallowText_ = handled.taken;
  awaitingText_ = !handled.taken && !mapped.key;
  follow(handled, id);
}

void WindowHost::handlePadButton(const SDL_ControllerButtonEvent& button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button.button));
  if (!name) return;
  repeat_.stop();
  if (const auto handled = padRules_.press(button.which, name, session_->controls()))
    follow(*handled, padRepeatId(button.which, button.button));
}

void WindowHost::handleText(const char* text) {
  if (lastWasRepeat_) return;
  if (swallowText_) {
    swallowText_ = false;
    return;
  }
  const bool fromHeldKey = awaitingText_;
  awaitingText_ = false;
  for (const Key& key : mapTextInput(text)) follow(session_->controls().typed(key), fromHeldKey ? heldKey_ : -1);
}

void WindowHost::follow(const Handled& handled, int id) {
  if (handled.repeat && id >= 0) repeat_.hold(id, *handled.repeat, SDL_GetTicks64());
  if (!handled.said.empty()) {
    // On standard error once for each change ("there is no sound device" once),
    // and over the picture every time.
    if (handled.changed || handled.said != lastSaid_) std::cerr << "ramp-rider: " << handled.said << '\n';
    lastSaid_ = handled.said;
    notify(handled.said);
  }
  if (handled.hostAction == Action::fullscreen) {
    display_.toggleFullscreen();
    dirty_ = true;
  } else if (handled.hostAction == Action::screenshot) {
    saveScreenshot();
  }
  if (handled.changed) showControls();
}

void WindowHost::showControls() {
  const Controls& controls = session_->controls();
  if (controls.paused()) repeat_.stop();
  if (audio_) audio_->setMuted(!controls.soundOn(), std::cerr);
  display_.setOverlay(controls.pausedLine());
  // The player's mute lasts: the title says so beside the pause or the speed.
  std::string title = controls.titleHint();
  if (controls.muted() && audio_ && !hinted_) title += title.empty() ? "sound off" : ", sound off";
  display_.setTitleHint(title);
  dirty_ = true;
}

void WindowHost::saveScreenshot() {
  const std::filesystem::path path = nextScreenshotPath(screenshotFolder());
  const std::string error = writePng(sys::utf8Of(path), picture_);
  if (!error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    notify("screenshot not saved");
    return;
  }
  std::cerr << "ramp-rider: screenshot written to " << sys::utf8Of(shownPath(path)) << '\n';
  notify("screenshot saved");
}

void WindowHost::notify(const std::string& text) {
  display_.setBriefLine(text);
  noticeUntil_ = SDL_GetTicks64() + kSaidLineMs;
  dirty_ = true;
}

}  // namespace

std::string windowMissing() { return {}; }

bool displayAvailable() {
  if (!displayNamed() || !waylandStartProblem().empty()) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (initVideo() != 0) return false;
  const bool displays = SDL_GetNumVideoDisplays() > 0 && !invisibleDriver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return displays;
}

int runWindow(const RunOptions& options, const GameFunction& game) { return runWindow(options, game, {}); }

int runWindow(const RunOptions& options, const GameFunction& game, const WindowProbe& probe) {
  SdlVideo video;
  if (!video.error.empty()) {
    std::cerr << "ramp-rider: cannot open a window: " << video.error << '\n';
    return 2;
  }
  WindowHost host(options, probe);
  return host.run(game);
}

}  // namespace rr
