#pragma once
// The player's controls, the same in every host: what each key, button and
// touch does, and what the host shows for it.
//
// - A bound key does its action, and only the keys bound to an action do it:
//   with throttle_up = ["x"], "6" no longer throttles. The break key (Ctrl+C,
//   Ctrl+Break) is no binding and always breaks.
// - Pause: the game's clock stands still and the sound stops. The player's
//   pause key, the focus lost (as the settings say, and only in a game played
//   by hand), and a picture that does not fit its place (a terminal too small)
//   each hold the game; it runs again when none does. A paused game takes no
//   keys but the break, which also ends the player's pause.
// - A replay or the demo lets only the break through, and the speed keys step
//   along the row of speeds (run/speeds.h); the sound plays only at 1x. The
//   seek keys jump 10 s of the game's time back or forward (run/session.h).
//   The take-over key hands the game to the player there: from then on it is
//   a game played by hand.
// - Mute: the player's own sound switch, beside the pause and the speed.
// - A report held on screen (a fatal error, the break) leaves on any key.
//
// A host calls these on its own loop's thread, one at a time.
#include <optional>
#include <string>
#include <string_view>

#include "machine/key.h"
#include "run/input_bindings.h"

namespace rr {

class Session;
struct RunOptions;

// A key as a host read it.
struct KeyPress {
  std::string name;        // its name in the bindings ("6", "p", "ctrl+m", "f11"); "" for none
  std::optional<Key> key;  // what it gives the game; none when its character comes later as text
};

// What a press did.
struct Handled {
  bool taken = false;                // it did something: a character it types later is no key any more
  std::optional<Key> repeat;         // the key given to the game, which the host repeats while held
  std::optional<Action> hostAction;  // fullscreen or screenshot: the host's own to do
  bool changed = false;              // what the host shows changed (pausedLine, titleHint, soundOn)
  std::string said;                  // a line for the player ("speed 2x", "sound off"), or ""
};

class Controls {
 public:
  Controls(Session& session, const RunOptions& options);

  // A key going down: its binding first, else the key itself.
  Handled key(const KeyPress& press);
  // A key known by what it types (a terminal's input, a window's text): named as
  // machine/key_names.h names it.
  Handled typed(const Key& key);
  // An action the host has read as such (a pad's button, a page's button).
  Handled act(Action action);
  // A key that is the game's as it is, no binding's (a held key's repeat, a
  // frontend's own fixed mapping): only the break, the held report, the pause
  // and what a replay or the demo lets through apply.
  Handled press(const Key& key);
  // The window gained or lost the input focus.
  Handled focus(bool has);
  // Whether the picture fits where the host shows it (a terminal's size).
  Handled fits(bool fits);
  // Whether the host has a sound device at all (for what mute says).
  void setSoundDevice(bool present) { soundDevice_ = present; }

  // What the host shows.
  bool paused() const;
  bool muted() const { return muted_; }
  // Whether the host's device should sound: not muted, not paused, at 1x.
  bool soundOn() const;
  // Over or under the picture while paused ("PAUSED - P goes on", naming the
  // first key bound to pause), else "".
  std::string pausedLine() const;
  // A short state for a title bar: the held report's hint, "paused", "speed 2x", or "".
  std::string titleHint() const;
  // A replay or the demo not taken over: the player's keys are not the game's.
  bool scripted() const { return scripted_; }

 private:
  Handled give(const Key& key);
  Handled breakKey();
  Handled togglePause();
  Handled setSpeed(double speed);
  Handled seek(int direction);
  Handled takeOver();
  void hold(bool& reason, bool on);

  Session& session_;
  Bindings bindings_;
  bool scripted_;
  bool pauseOnFocusLoss_;
  bool soundDevice_ = true;
  bool muted_ = false;
  bool pausedByPlayer_ = false;
  bool pausedByFocus_ = false;
  bool pausedBySize_ = false;
};

}  // namespace rr
