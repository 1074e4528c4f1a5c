/*
 * Plays a game in an SDL window, with keyboard, gamepads and sound, and returns the process's exit
 * status. runWindow() brings SDL up and hands over to WindowHost::run(), whose loop draws, waits
 * for an event, handles what is queued and then presses a key repeat that is due. The game runs on
 * the session's thread and reaches this one through two user events: a new picture and the end of
 * the game. Input goes the other way, through the platform's keyboard. A fatal error or a break
 * leaves the report on screen until the player dismisses it; other endings close the window.
 */
#include "platform/sdl/window_host.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <string>

#include "platform/files/png_writer.h"
#include "platform/realtime/realtime_session.h"
#include "platform/sdl/audio_output.h"
#include "platform/sdl/window_display.h"
#include "platform/sdl/window_gamepad.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_repeat.h"
#include "platform/sdl/window_screenshot.h"

namespace rr {
namespace {

// Three break presses within this time leave the program at once.
constexpr Uint64 kBreakBurstMs = 1000;

// SDL falls back to its invisible offscreen driver when no window system
// answers; a window there would be a game nobody sees.
bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // With SDL_VIDEODRIVER set the driver was chosen by hand, so even an invisible one is accepted.
  if (!driver || std::getenv("SDL_VIDEODRIVER")) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

bool displayNamed() { return missingDisplayHere().empty(); }

// Holds SDL for the length of runWindow(). A constructor cannot return a failure, so it is left in
// error, empty when video is up; the destructor shuts SDL down in both cases.
struct SdlVideo {
  std::string error;
  SdlVideo() {
    if (!displayNamed()) error = missingDisplayHere();
    else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) error = SDL_GetError();
    else if (invisibleDriver()) {
      const char* x11 = std::getenv("DISPLAY");
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      // Names what was tried: DISPLAY=:0 with WAYLAND_DISPLAY=wayland-0 gives "the display :0 /
      // wayland-0 does not answer".
      error = std::string("the display ") + (x11 ? x11 : "") + (x11 && wayland ? " / " : "") + (wayland ? wayland : "") +
              " does not answer (try --terminal)";
    }
  }
  ~SdlVideo() { SDL_Quit(); }
};

class WindowHost {
 public:
  WindowHost(const HostOptions& options, const WindowProbe& probe)
      : options_(options), probe_(probe), session_(options), padRules_(options.bindings) {}
  int run(const GameFunction& game);

 private:
  // playing lasts until the game's end is handled; ending keeps the report on screen with the game
  // thread already joined; done stops the loop. leave() goes to done from either of the others.
  enum class State { playing, ending, done };

  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);
  void handlePadButton(const SDL_ControllerButtonEvent& button);
  void press(const Key& key, int id);
  void pressBreak();
  void command(KeyCommand command);
  void gameEnded();
  // Ends the run now: the game stops, the sound goes, the window closes.
  void leave();
  void saveScreenshot();
  void presentIfChanged();
  // A replay or the demo plays the keys: the player's own count only as the
  // break key and the close button.
  bool scripted() const { return options_.demo || !options_.replayPath.empty(); }

  HostOptions options_;
  WindowProbe probe_;
  std::unique_ptr<AudioOutput> audio_;  // outlives the session, whose game thread feeds it
  WindowDisplay display_;
  RealtimeSession session_;
  Uint32 pictureEvent_ = 0;
  Uint32 finishedEvent_ = 0;
  // True while a picture event is queued, so a fast game cannot fill the queue. The game thread
  // sets it, the window thread clears it.
  std::atomic<bool> picturePending_{false};
  RealtimeSession::Picture picture_;
  // Starts true so that the first pass of the loop paints the window before any picture has come.
  bool dirty_ = true;
  State state_ = State::playing;
  // pressBreak() may fill this in before the game has ended, and leave() then keeps it.
  Outcome outcome_{Outcome::Kind::closed, {}, {}};
  KeyRepeat repeat_;
  int heldKey_ = -1;          // scan code of the last key that went down
  // Set when a key went down that mapKeyDown() gave no key for; handleText() then ties the
  // character to heldKey_, so that it repeats until that key is released.
  bool awaitingText_ = false; // its character comes as text input
  bool lastWasRepeat_ = false;
  std::deque<Uint64> breaks_;
  PadRules padRules_;
  Gamepads gamepads_;
};

// Used from the game thread: SDL_PushEvent may be called from any thread.
void pushUserEvent(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

int WindowHost::run(const GameFunction& game) {
  if (const std::string error = session_.open(); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  if (const std::string error = display_.open(options_); !error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return 2;
  }
  // Reserves two consecutive event numbers and answers the first, or the largest Uint32 when none
  // are left.
  pictureEvent_ = SDL_RegisterEvents(2);
  if (pictureEvent_ == static_cast<Uint32>(-1)) {
    std::cerr << "ramp-rider: " << SDL_GetError() << '\n';
    return 2;
  }
  finishedEvent_ = pictureEvent_ + 1;
  gamepads_.open();  // a build of SDL without game controllers still plays with the keys
  audio_ = AudioOutput::open(session_.clock(), options_.mute, std::cerr);
  // Connected before start(), so the game thread finds the sink in place from its first sound.
  if (audio_) session_.platform().speaker.setSink(audio_.get());
  SDL_StartTextInput();

  // The game thread only posts events; the window is drawn on this thread.
  session_.setPictureListener([this] {
    if (!picturePending_.exchange(true)) {
      SDL_Event event{};
      event.type = pictureEvent_;
      // When the event could not be queued the flag is taken back; otherwise no later picture
      // would be announced.
      if (SDL_PushEvent(&event) != 1) picturePending_ = false;
    }
  });
  session_.start(game, [this] { pushUserEvent(finishedEvent_); });

  while (state_ != State::done) {
    presentIfChanged();
    SDL_Event event;
    bool got;
    // With a key held the wait ends when its next repeat is due: deadline 1500 at time 1480 waits
    // 20 ms, and a deadline already past waits 0. Without one the thread sleeps until an event
    // comes.
    if (const auto deadline = repeat_.deadline()) {
      const Uint64 now = SDL_GetTicks64();
      got = SDL_WaitEventTimeout(&event, *deadline > now ? static_cast<int>(*deadline - now) : 0) != 0;
    } else {
      got = SDL_WaitEvent(&event) != 0;
    }
    if (got) handle(event);
    while (state_ != State::done && SDL_PollEvent(&event)) handle(event);
    // Checked after the queue is drained, so a release already waiting there ends the repeat
    // before it can press the key once more.
    if (state_ == State::playing)
      if (const auto key = repeat_.due(SDL_GetTicks64())) session_.platform().keyboard.press(*key);
  }
  // The loop ends only after session_.finish() has joined the game thread, so nothing feeds the
  // sound any more.
  audio_.reset();
  return outcome_.exitStatus();
}

void WindowHost::presentIfChanged() {
  if (!dirty_ || !display_.isOpen()) return;
  dirty_ = false;
  display_.present();
  if (probe_.presented) {
    WindowFrame frame;
    frame.pixels = display_.readBack(frame.width, frame.height);
    frame.ending = state_ == State::ending;
    probe_.presented(frame);
  }
}

void WindowHost::handle(const SDL_Event& event) {
  if (event.type == pictureEvent_) {
    // Cleared before the picture is fetched: one published from here on posts a new event. Cleared
    // afterwards, a picture arriving in between would go unannounced.
    picturePending_ = false;
    if (session_.latestPicture(picture_)) {
      display_.show(picture_.pixels);
      dirty_ = true;
    }
    return;
  }
  if (event.type == finishedEvent_) {
    gameEnded();
    return;
  }
  if (gamepads_.handle(event, padRules_)) {
    // A removed pad may never send the button-up that would end its repeat.
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) repeat_.stop();
    return;
  }
  switch (event.type) {
    case SDL_CONTROLLERBUTTONDOWN: handlePadButton(event.cbutton); break;
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button)))
        padRules_.up(event.cbutton.which, name);
      // The id is built as in handlePadButton(), so letting go of another button leaves this
      // repeat running.
      repeat_.release(padRepeatId(event.cbutton.which, event.cbutton.button));
      break;
    case SDL_QUIT:
      leave();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: leave(); break;
        // The key's release may go to another window, which would leave it repeating here.
        case SDL_WINDOWEVENT_FOCUS_LOST: repeat_.stop(); break;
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
  // The flag is stored before returning because handleText() needs it to drop the repeat's
  // character.
  if (lastWasRepeat_) return;
  const int id = key.keysym.scancode;
  const KeyDown mapped = mapKeyDown(key.keysym.sym, key.keysym.mod);
  heldKey_ = id;
  awaitingText_ = false;
  repeat_.stop();
  // Commands come before the check for ending, so a screenshot or fullscreen still works while the
  // report is shown.
  if (mapped.command != KeyCommand::none) {
    command(mapped.command);
    return;
  }
  if (state_ == State::ending) {
    const SDL_Keycode sym = key.keysym.sym;
    // Modifiers do not dismiss the report, since they may be the first half of a command's key
    // combination. SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one run, which
    // the range covers.
    const bool modifier = (sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_CAPSLOCK || sym == SDLK_NUMLOCKCLEAR;
    if (!modifier) leave();
    return;
  }
  if (mapped.key) press(*mapped.key, id);
  else awaitingText_ = true;
}

void WindowHost::handlePadButton(const SDL_ControllerButtonEvent& button) {
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button.button));
  if (!name) return;
  const PadAction action = padRules_.down(button.which, name);
  switch (action.kind) {
    case PadAction::Kind::none: break;
    case PadAction::Kind::breakKey: pressBreak(); break;
    case PadAction::Kind::key:
      repeat_.stop();
      // The pad button does what a key does in handleKeyDown(): it dismisses the report instead of
      // reaching the game.
      if (state_ == State::ending) leave();  // a key after the report
      else press(action.key, padRepeatId(button.which, button.button));
      break;
    case PadAction::Kind::command:
      switch (action.command) {
        case Action::fullscreen: command(KeyCommand::toggleFullscreen); break;
        case Action::screenshot: command(KeyCommand::screenshot); break;
        case Action::mute: command(KeyCommand::toggleMute); break;
        default: break;  // pause: the session's
      }
      break;
  }
}

void WindowHost::handleText(const char* text) {
  if (lastWasRepeat_ || state_ != State::playing) return;
  const bool fromHeldKey = awaitingText_;
  // Used up by the first text. Text that comes without a key press of its own, as from an input
  // method, is pressed once and does not repeat.
  awaitingText_ = false;
  for (const Key& key : mapTextInput(text)) {
    if (fromHeldKey) press(key, heldKey_);
    else if (!scripted()) session_.platform().keyboard.press(key);
  }
}

void WindowHost::press(const Key& key, int id) {
  // Dropping scripted input here spares the break key, which pressBreak() sends to the keyboard
  // directly.
  if (state_ != State::playing || scripted()) return;
  session_.platform().keyboard.press(key);
  repeat_.hold(id, key, SDL_GetTicks64());
}

void WindowHost::pressBreak() {
  const Uint64 now = SDL_GetTicks64();
  // Keeps the presses of the last second. At 0, 400 and 900 ms the third one leaves; at 0, 600 and
  // 1100 the first has expired, two remain, and the game just gets another break key.
  breaks_.push_back(now);
  while (!breaks_.empty() && now - breaks_.front() >= kBreakBurstMs) breaks_.pop_front();
  if (breaks_.size() >= 3) {
    // Set before leave(), which then does not replace it with the outcome of the closed session.
    if (state_ == State::playing) outcome_ = {Outcome::Kind::breakKey, {}, {}};
    leave();
    return;
  }
  if (state_ == State::playing) session_.platform().keyboard.press(Key::breakKey());
  else leave();  // a key after the report
}

void WindowHost::command(KeyCommand command) {
  switch (command) {
    case KeyCommand::breakKey: pressBreak(); break;
    case KeyCommand::toggleMute:
      if (audio_) {
        audio_->setMuted(!audio_->muted());
        std::cerr << "ramp-rider: sound " << (audio_->muted() ? "off" : "on") << '\n';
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
  // Saves the raster this thread fetched last, without scaling or borders. picture_ belongs to the
  // window thread, so no lock is needed.
  const std::string error = writePng(path.string(), picture_.pixels);
  if (!error.empty()) {
    std::cerr << "ramp-rider: " << error << '\n';
    return;
  }
  std::error_code ignored;
  // With an error code absolute() does not throw; it gives an empty path on failure, and the
  // relative one is printed instead.
  const std::filesystem::path shown = std::filesystem::absolute(path, ignored);
  std::cerr << "ramp-rider: screenshot written to " << (shown.empty() ? path : shown).string() << '\n';
}

void WindowHost::gameEnded() {
  if (state_ != State::playing) return;
  // The finished event is posted as the last act of the game thread, so the join inside hardly
  // waits.
  outcome_ = session_.finish(std::cerr);
  repeat_.stop();
  switch (outcome_.kind) {
    case Outcome::Kind::fatal:
    case Outcome::Kind::breakKey:
      // The report stays in the window until a key or the close button.
      if (outcome_.kind == Outcome::Kind::breakKey) std::cerr << "ramp-rider: *Break*\n";
      state_ = State::ending;
      dirty_ = true;
      break;
    default:
      display_.close();
      state_ = State::done;
      break;
  }
}

// The order matters while the game is playing: session_.close() makes its waits throw, as
// otherwise the join in finish() could last as long as the game. Sound and window go before that
// join, so the player sees the program stop at once. From ending, finish() has already run and
// only the window is left to close.
void WindowHost::leave() {
  if (state_ == State::playing) {
    session_.close();
    if (audio_) {
      audio_->setMuted(true);
      audio_->silence(session_.clock().now());
    }
    display_.close();
    const Outcome ended = session_.finish(std::cerr);
    // A break burst ends with status 0, like the break itself.
    if (outcome_.kind != Outcome::Kind::breakKey) outcome_ = ended;
  }
  display_.close();
  state_ = State::done;
}

}  // namespace

// Starts video just to ask. SDL counts the starts of a subsystem, so the matching quit leaves
// video running if somebody else had it up; the answer has to be read before that quit.
bool displayAvailable() {
  if (!displayNamed()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool displays = SDL_GetNumVideoDisplays() > 0 && !invisibleDriver();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return displays;
}

int runWindow(const HostOptions& options, const GameFunction& game) { return runWindow(options, game, {}); }

int runWindow(const HostOptions& options, const GameFunction& game, const WindowProbe& probe) {
  // Declared before the host so that it is destroyed after it: window, renderer and sound must be
  // gone before SDL_Quit().
  SdlVideo video;
  if (!video.error.empty()) {
    std::cerr << "ramp-rider: cannot open a window: " << video.error << '\n';
    return 2;
  }
  WindowHost host(options, probe);
  return host.run(game);
}

}  // namespace rr
