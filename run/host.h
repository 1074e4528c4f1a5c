#pragma once
// The host contract: what a host (a window, a terminal, a page, an exporter, or
// nothing at all) implements, and what it may call. The session (run/session.h)
// runs the game, its inputs and outputs and the rules that
// hold everywhere; a host only shows, sounds, paces and reports input.
//
// A host implements Host (and a Pacer when it runs in real time); an observer
// such as a video exporter implements only the first two:
//   showPicture, toneSink   as any RunObserver (media/observer.h);
//   pacer         real time: the wall clock and the sleep the game's waits use;
//                 nullptr runs the game on a virtual clock, as fast as it goes.
//   reportHeld    the game ended with a report (a fatal error or the break) and
//                 the session keeps it on screen until a key: show the hint.
//   runEnded      the game and the hold are over; the host leaves its loop.
//
// A host calls, on its own thread unless said otherwise, only these:
//   Session(options, host), then open()   before it shows anything;
//   timeMap()           after open(): the game's time as a sound feed follows it;
//   addObserver(o)      before play(): one more watcher of pictures and sound;
//   play(game)          on the thread that may wait (the game's);
//   close()             any thread: the window was closed, the terminal went away;
//   endBySignal(n)      any thread: a signal asks the program to end;
//   finish()            after play(), once the terminal or screen is back: the
//                       exit status, and what the run left to say;
//   controls()          every key, button, touch and focus change goes here
//                       (run/controls.h), from the host's loop, one at a time:
//     key({name, key})  a key going down: its name in the bindings and the
//                       key it gives the game (none when its text follows);
//     typed(key)        a key known only by what it types (terminal bytes,
//                       a window's text input);
//     act(action)       an input the host reads as an action (a pad's button,
//                       a page's button);
//     focus(has)        the window gained or lost the input focus;
//     fits(fits)        the picture fits its place again, or no longer (a
//                       terminal's size);
//     setSoundDevice(b) once, after opening its sound: whether there is one;
//   and after each call whose answer says `changed` (and after reportHeld),
//   shows what they say: pausedLine(), titleHint(), soundOn(); an answer's
//   `repeat` key repeats while held, its `hostAction` (full screen, a
//   screenshot) is the host's to do, its `said` line is for the player.
#include <cstdint>
#include <string>
#include <string_view>

#include "media/observer.h"

namespace rr {

// Why a build has no `mode` mode (hosts/*/host_null.cpp): the node build runs
// headless only; another build lacked what the host needs (`lacking`).
inline std::string missingModeReason(std::string_view mode, std::string_view lacking) {
#ifdef __EMSCRIPTEN__
  (void)mode, (void)lacking;
  return "this is the node build, which has only the headless mode";
#else
  return "this build has no " + std::string(mode) + " mode" + (lacking.empty() ? "" : " (" + std::string(lacking) + ")");
#endif
}

// How a real-time game waits. A threaded host sleeps on a condition variable
// (ThreadPacer); a browser page yields to its event loop instead.
class Pacer {
 public:
  virtual ~Pacer() = default;
  // Measured time in tone units since the run began.
  virtual double wallUnits() = 0;
  // Sleeps up to `seconds` (0: not at all); answers true, at once, when wake()
  // was called since the last sleep returned.
  virtual bool sleepFor(double seconds) = 0;
  // Ends the running or the next sleep early. Thread-safe.
  virtual void wake() = 0;
};

class Host : public RunObserver {
 public:
  virtual Pacer* pacer() { return nullptr; }
  virtual void reportHeld(std::string_view hint) = 0;
  virtual void runEnded() = 0;
};

}  // namespace rr
