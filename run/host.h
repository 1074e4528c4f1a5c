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
// A host may call, from any thread, only these Session operations:
//   press(key)          a key (ignored during a replay or the demo), or
//                       Key::breakKey() (three within a second leave at once);
//   close()             the window was closed, the terminal went away;
//   endBySignal(n)      a signal asks the program to end;
//   scheduleClock()     the clock an audio device follows (AudioOutput::open);
//   addObserver(o)      before play(): one more watcher of pictures and sound.
// and, on its own thread: open() before it shows anything, play() (on the
// thread that may wait) and finish() for the exit status after it has put the
// terminal or screen back.
#include <cstdint>
#include <string_view>

#include "media/observer.h"

namespace rr {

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
