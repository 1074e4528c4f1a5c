#include "hosts/window/host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "media/png_writer.h"
#include "sys/stop_signals.h"
#include "present/realtime_host.h"
#include "run/session.h"
#include "present/audio_output.h"
#include "hosts/window/bindings.h"
#include "hosts/window/display.h"
#include "hosts/window/gamepad.h"
#include "hosts/window/keys.h"
#include "present/key_repeat.h"
#include "hosts/window/screenshot.h"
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

// Three break presses within this time leave the program at once.
constexpr Uint64 kBreakBurstMs = 1000;

// SDL falls back to its invisible offscreen driver when no window system
// answers; a window there would be a game nobody sees.
bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

bool displayNamed() { return missingDisplayHere().empty(); }

struct SdlVideo {
  std::string error;
  SdlVideo() {
    // The run's signals are the session's (sys/stop_signals.h), as in every mode.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!displayNamed()) error = missingDisplayHere();
    else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) error = SDL_GetError();
    else if (invisibleDriver()) {
      const char* x11 = std::getenv("DISPLAY");
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      error = std::string("the display ") + (x11 ? x11 : "") + (x11 && wayland ? " / " : "") + (wayland ? wayland : "") +
              " does not answer (try --terminal)";
    }
  }
  ~SdlVideo() { SDL_Quit(); }
};

std::string speedText(double speed) {
  std::ostringstream text;
  text << "speed " << speed << "x";
  return text.str();
}

class WindowHost : public RealtimeHost {
 public:
  WindowHost(const RunOptions& options, const WindowProbe& probe)
      : options_(options), probe_(probe), padRules_(options.input.bindings) {}
  int run(const GameFunction& game);
  ToneSink* toneSink() override { return audio_.get(); }

 private:
  void wakeLoop() override;
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);
  void handlePadButton(const SDL_ControllerButtonEvent& button);
  void press(const Key& key, int id);
  void command(KeyCommand command);
  // What a bound key or button does.
  void act(Action action, int id);
  void setPaused(bool paused);
  void changeSpeed(bool faster);
  // Sound only when the player wants it, the game runs and at its own speed.
  void updateSound();
  bool scripted() const { return options_.reads.demo || !options_.reads.replayPath.empty(); }
  std::string speedText() const { return rr::speedText(session_->speed()); }
  void saveScreenshot();
  void presentIfChanged();
  // A new picture or the held report from the game's thread.
  void takeGameNews();
  int sleepLimitMs() const;

  RunOptions options_;
  WindowProbe probe_;
  std::unique_ptr<AudioOutput> audio_;  // outlives the game thread, which feeds it
  WindowDisplay display_;
  std::unique_ptr<Session> session_;
  Uint32 wakeEvent_ = 0;
  EventWait wait_;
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
  bool soundOff_ = false;       // the player's own mute
  bool swallowText_ = false;    // the text of a key that did its binding
  bool pausedByFocus_ = false;
};

int WindowHost::run(const GameFunction& game) {
  session_ = std::make_unique<Session>(options_, *this);
  if (!session_->open(std::cerr)) return 2;
  // Watched from before the window shows: a signal that comes while the
  // window, the sound or the pads are still opening ends the run in order.
  posix::SignalWatch signals([this](int signal) { session_->endBySignal(signal); });
  if (const std::string error = display_.open(options_); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  wakeEvent_ = SDL_RegisterEvents(1);
  if (wakeEvent_ == static_cast<Uint32>(-1)) {
    std::cerr << "ramp-rider: " << SDL_GetError() << '\n';
    return 2;
  }
  audio_ = AudioOutput::open(session_->scheduleClock(), options_.show.mute, std::cerr);
  soundOff_ = options_.show.mute;
  updateSound();
  if (session_->speed() != 1) display_.setTitleHint(speedText());
  SDL_StartTextInput();
  gamepads_.open();  // a build of SDL without game controllers still plays with the keys
  wait_.open(display_.window(), wakeEvent_);
  std::thread thread([&] { session_->play(game); });

  while (!runIsOver()) {
    if (wait_.takeWake()) takeGameNews();
    presentIfChanged();
    // The display's events after the present: whatever it read while
    // presenting is taken before the loop sleeps.
    bool handled = false;
    SDL_Event event;
    while (!runIsOver() && SDL_PollEvent(&event)) handle(event), handled = true;
    if (const auto key = repeat_.due(SDL_GetTicks64())) session_->press(*key), handled = true;
    if (handled || runIsOver()) continue;  // what they changed is shown first
    if (wait_.sleep(wait_.takePushed() ? kPushedWaitMs : sleepLimitMs(), event)) handle(event);
  }
  thread.join();
  display_.close();
  audio_.reset();
  wait_.close();
  return session_->finish(std::cerr);
}

void WindowHost::wakeLoop() { wait_.wake(); }

int WindowHost::sleepLimitMs() const {
  int limit = kIdleWaitMs;
  if (gamepads_.any()) limit = kPadWaitMs;
  else if (SDL_GetTicks64() - lastDisplayInput_ < kSettleMs) limit = kSettleWaitMs;
  if (!wait_.ownSleep()) limit = std::min(limit, kSdlWaitMs);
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
    display_.setTitleHint(Session::kHint);
    dirty_ = true;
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
      session_->close();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: session_->close(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          repeat_.stop();
          // A game played by hand waits for its player; a replay, the demo
          // and a game driven from a test go on.
          if (options_.input.pauseOnFocusLoss && !scripted() && !probe_.presented && !session_->paused()) {
            setPaused(true);
            pausedByFocus_ = true;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (pausedByFocus_) setPaused(false);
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
  const KeyDown mapped = mapKeyDown(key.keysym.sym, key.keysym.mod);
  heldKey_ = id;
  awaitingText_ = false;
  repeat_.stop();
  swallowText_ = false;
  if (mapped.command == KeyCommand::breakKey) {
    command(mapped.command);
    return;
  }
  const SDL_Keycode sym = key.keysym.sym;
  // The bindings (the player's settings); the window's own commands come only
  // through them, and work also while a report is held.
  const auto action = options_.input.bindings.actionOfKey(keyBindingName(sym, key.keysym.mod));
  if (action && *action != Action::throttleUp && *action != Action::throttleDown && *action != Action::pause) {
    act(*action, id);
    swallowText_ = true;
    return;
  }
  if (hinted_) {
    // Any key but a lone modifier leaves the held report, text or not.
    const bool modifier = (sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_CAPSLOCK || sym == SDLK_NUMLOCKCLEAR;
    if (!modifier) session_->press(mapped.key.value_or(Key::character(' ')));
    return;
  }
  if (scripted() && (sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS || sym == SDLK_MINUS ||
                     sym == SDLK_KP_MINUS)) {
    changeSpeed(sym != SDLK_MINUS && sym != SDLK_KP_MINUS);
    swallowText_ = true;
    return;
  }
  if (action) {
    act(*action, id);
    swallowText_ = true;
    return;
  }
  if (mapped.command != KeyCommand::none) return;
  if (mapped.key) press(*mapped.key, id);
  else awaitingText_ = true;
}

void WindowHost::act(Action action, int id) {
  switch (action) {
    case Action::throttleUp: press(Key::character('6'), id); break;
    case Action::throttleDown: press(Key::character('4'), id); break;
    case Action::pause:
      pausedByFocus_ = false;
      setPaused(!session_->paused());
      break;
    case Action::fullscreen: command(KeyCommand::toggleFullscreen); break;
    case Action::screenshot: command(KeyCommand::screenshot); break;
    case Action::mute: command(KeyCommand::toggleMute); break;
  }
}

void WindowHost::setPaused(bool paused) {
  session_->setPaused(paused);
  if (paused) repeat_.stop();
  updateSound();
  display_.setOverlay(session_->paused() ? "PAUSED - P goes on" : "");
  display_.setTitleHint(session_->paused() ? "paused" : (session_->speed() != 1 ? speedText() : ""));
  dirty_ = true;
}

void WindowHost::changeSpeed(bool faster) {
  const double now = session_->speed();
  session_->setSpeed(faster ? PlaybackTimeline::faster(now) : PlaybackTimeline::slower(now));
  updateSound();
  std::cerr << "ramp-rider: " << speedText() << '\n';
  display_.setTitleHint(session_->speed() != 1 ? speedText() : "");
}

void WindowHost::updateSound() {
  if (audio_) audio_->setMuted(soundOff_ || session_->paused() || session_->speed() != 1);
}

void WindowHost::handlePadButton(const SDL_ControllerButtonEvent& button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button.button));
  if (!name) return;
  const PadAction action = padRules_.down(button.which, name);
  switch (action.kind) {
    case PadAction::Kind::none: break;
    case PadAction::Kind::breakKey: session_->press(Key::breakKey()); break;
    case PadAction::Kind::key:
      repeat_.stop();
      if (hinted_) session_->press(action.key);  // a key after the report leaves it
      else press(action.key, padRepeatId(button.which, button.button));
      break;
    case PadAction::Kind::command:
      switch (action.command) {
        case Action::fullscreen: command(KeyCommand::toggleFullscreen); break;
        case Action::screenshot: command(KeyCommand::screenshot); break;
        case Action::mute: command(KeyCommand::toggleMute); break;
        default: act(action.command, padRepeatId(button.which, button.button)); break;
      }
      break;
  }
}

void WindowHost::handleText(const char* text) {
  if (lastWasRepeat_ || hinted_) return;
  if (swallowText_) {
    swallowText_ = false;
    return;
  }
  const bool fromHeldKey = awaitingText_;
  awaitingText_ = false;
  for (const Key& key : mapTextInput(text)) {
    if (fromHeldKey) press(key, heldKey_);
    else session_->press(key);
  }
}

void WindowHost::press(const Key& key, int id) {
  if (session_->paused()) return;  // a paused game takes no keys but the break
  session_->press(key);
  repeat_.hold(id, key, SDL_GetTicks64());
}

void WindowHost::command(KeyCommand command) {
  switch (command) {
    case KeyCommand::breakKey: session_->press(Key::breakKey()); break;
    case KeyCommand::toggleMute:
      if (audio_) {
        soundOff_ = !soundOff_;
        updateSound();
        std::cerr << "ramp-rider: sound " << (soundOff_ ? "off" : "on") << '\n';
      } else {
        std::cerr << "ramp-rider: there is no sound device\n";
      }
      break;
    case KeyCommand::toggleFullscreen:
      display_.toggleFullscreen();
      dirty_ = true;
      break;
    case KeyCommand::screenshot: saveScreenshot(); break;
    case KeyCommand::none: break;
  }
}

void WindowHost::saveScreenshot() {
  const std::filesystem::path path = nextScreenshotPath(".");
  const std::string error = writePng(path.string(), picture_);
  if (!error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return;
  }
  std::error_code ignored;
  const std::filesystem::path shown = std::filesystem::absolute(path, ignored);
  std::cerr << "ramp-rider: screenshot written to " << (shown.empty() ? path : shown).string() << '\n';
}

}  // namespace

bool displayAvailable() {
  if (!displayNamed()) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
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
