#include "run/controls.h"

#include "machine/clock.h"
#include "machine/key_names.h"
#include "run/run_options.h"
#include "run/session.h"
#include "run/speeds.h"

namespace rr {
namespace {

// The game's own throttle keys: only the throttle bindings give them.
bool isThrottleKey(const Key& key) { return key.code() == '6' || key.code() == '4'; }

// A press that did something; `changed` when what the host shows changed.
Handled did(bool changed = false, std::string said = {}) {
  Handled handled;
  handled.taken = true;
  handled.changed = changed;
  handled.said = std::move(said);
  return handled;
}

}  // namespace

Controls::Controls(Session& session, const RunOptions& options)
    : session_(session),
      bindings_(options.input.bindings),
      scripted_(options.reads.watching()),
      pauseOnFocusLoss_(options.input.pauseOnFocusLoss),
      muted_(options.show.mute) {}

Handled Controls::key(const KeyPress& press) {
  if (press.key && press.key->isBreak()) return breakKey();
  const std::optional<Action> action = press.name.empty() ? std::nullopt : bindings_.actionOfKey(press.name, scripted_);
  // The speed and seek keys are no binding's in a game played by hand: they
  // are the game's own keys there (Bindings::actionOfKey).
  if (action) return act(*action);
  if (session_.holding()) {
    session_.press(press.key.value_or(Key::character(' ')));  // any key leaves the report
    return did(true);
  }
  if (paused()) return did();  // a paused game takes no keys but the break
  if (!press.key) return {};
  if (isThrottleKey(*press.key)) return did();
  return this->press(*press.key);
}

Handled Controls::press(const Key& key) {
  if (key.isBreak()) return breakKey();
  if (session_.holding()) {
    session_.press(key);  // any key leaves the report
    return did(true);
  }
  if (paused()) return did();
  return give(key);
}

Handled Controls::typed(const Key& key) { return this->key({typedKeyName(key), key}); }

Handled Controls::act(Action action) {
  switch (action) {
    case Action::fullscreen:
    case Action::screenshot: {
      Handled handled = did();
      handled.hostAction = action;
      return handled;
    }
    case Action::mute:
      if (!soundDevice_) return did(false, "there is no sound device");
      muted_ = !muted_;
      return did(true, muted_ ? "sound off" : "sound on");
    default: break;
  }
  if (session_.holding()) {
    session_.press(Key::character(' '));  // any key leaves the report
    return did(true);
  }
  switch (action) {
    case Action::pause: return togglePause();
    case Action::speedUp: return scripted_ ? setSpeed(fasterSpeed(session_.speed())) : did();
    case Action::speedDown: return scripted_ ? setSpeed(slowerSpeed(session_.speed())) : did();
    case Action::seekBack: return scripted_ ? seek(-1) : did();
    case Action::seekForward: return scripted_ ? seek(+1) : did();
    case Action::takeOver: return scripted_ ? takeOver() : did();
    default: break;
  }
  if (paused() || !actionRow(action).gameKey) return did();
  return give(Key::character(static_cast<unsigned char>(actionRow(action).gameKey)));
}

Handled Controls::give(const Key& key) {
  if (scripted_) return did();  // a replay or the demo plays its own keys
  session_.press(key);
  Handled handled = did();
  // Set only for a key the game was given, so a pause or mute answer asks for no repeat.
  handled.repeat = key;
  return handled;
}

Handled Controls::breakKey() {
  // The break must reach the game: it ends the player's pause (not a
  // terminal's too small one: the game goes on when it can be seen).
  pausedByPlayer_ = pausedByFocus_ = false;
  // One call passes on both cleared flags, and it comes before the break is pressed so that the
  // game is running again by then, unless the size still holds it.
  hold(pausedByPlayer_, false);
  session_.press(Key::breakKey());
  return did(true);
}

// One press clears both the player's pause and the focus pause, so a game stopped by lost focus
// needs no second press. When only the size holds the game, the press adds the player's pause,
// which remains after the picture fits again.
Handled Controls::togglePause() {
  if (pausedByPlayer_ || pausedByFocus_) {
    pausedByFocus_ = false;
    hold(pausedByPlayer_, false);
  } else {
    hold(pausedByPlayer_, true);
  }
  return did(true);
}

// Gaining the focus clears its reason whatever the settings say; only losing it depends on them.
Handled Controls::focus(bool has) {
  // A game played by hand waits for its player; a replay and the demo go on.
  if (has || (pauseOnFocusLoss_ && !scripted_)) hold(pausedByFocus_, !has);
  Handled handled;
  handled.changed = true;
  return handled;
}

Handled Controls::fits(bool fits) {
  hold(pausedBySize_, !fits);
  Handled handled;
  handled.changed = true;
  return handled;
}

// `reason` refers to one of the three flags. If the player paused and the focus was then lost,
// regaining it clears one flag and the game stays paused.
void Controls::hold(bool& reason, bool on) {
  reason = on;
  session_.setPaused(pausedByPlayer_ || pausedByFocus_ || pausedBySize_);
}

Handled Controls::setSpeed(double speed) {
  session_.setSpeed(speed);
  // The speed is read back from the session, so the line tells what is in force, not what was
  // asked.
  return did(true, speedText(session_.speed()));
}

Handled Controls::seek(int direction) {
  const std::optional<std::int64_t> at = session_.seek(direction);
  if (!at) return did(false, "");
  const auto seconds = static_cast<long long>(static_cast<double>(*at) * kUnitSeconds);
  const std::string ss = std::to_string(seconds % 60);
  return did(true, "at " + std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss);
}

Handled Controls::takeOver() {
  if (!session_.takeOver()) return did();
  scripted_ = false;
  return did(true, "taken over: your keys play");
}

bool Controls::paused() const { return session_.paused(); }

bool Controls::soundOn() const { return !muted_ && !paused() && session_.speed() == 1; }

std::string Controls::pausedLine() const {
  // A pause for size alone gives no line here, though titleHint() still says "paused".
  if (!pausedByPlayer_ && !pausedByFocus_) return {};
  const auto& keys = bindings_.keysFor(Action::pause);
  const auto& buttons = bindings_.buttonsFor(Action::pause);
  if (!keys.empty()) return "PAUSED - " + keyLabel(keys.front()) + " goes on";
  if (!buttons.empty()) return "PAUSED - " + keyLabel(buttons.front()) + " goes on";
  return "PAUSED";
}

std::string Controls::titleHint() const {
  if (session_.holding()) return Session::kHint;
  if (paused()) return "paused";
  if (session_.speed() != 1) return speedText(session_.speed());
  return {};
}

}  // namespace rr
