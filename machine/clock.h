#pragma once
// The clock behind the speaker's schedule and the busy pauses. The game never
// reads it directly; hosts provide it (a virtual clock for headless runs, the
// steady clock for play). All times are tone units since the start.

#include <functional>

namespace rr {

class Keyboard;

inline constexpr double kBaseClockHz = 1193180.0;
inline constexpr double kUnitSeconds = 2048.0 / kBaseClockHz;  // one tone unit
inline constexpr int kUnitsPerTick = 32;
// One count of a busy pause lasts half a unit on every clock.
inline constexpr double kUnitsPerCount = 0.5;

class Clock {
 public:
  virtual ~Clock() = default;
  // The game's time now, in tone units: where the tone schedule stands.
  virtual double now() = 0;
  // The measured time, in tone units since the start (the trace of a real-time
  // run shows it); on a virtual clock the same as now().
  virtual double wallNow() { return now(); }
  // Sleeps until the deadline; may return earlier for the break, so the
  // caller re-checks its condition. Other keys never end it nor move its
  // time: the game's pace never depends on input. May throw RunStopped.
  virtual void waitUntil(double deadline) = 0;
  // The game has nothing to do until a key arrives (the title waits). Returns
  // when a key may be waiting. May throw RunStopped.
  virtual void waitForInput() = 0;
  // Input arrived: ends a waitUntil or waitForInput early. Thread-safe.
  virtual void wake() {}
  // The player has taken the game over from its script (a replay's keys, the
  // demo's rider): the demo's rider no longer types. On the game's thread.
  virtual bool takenOver() const { return false; }
  // The keyboard whose keys end waitForInput (set once by the Platform).
  virtual void attach(Keyboard& keyboard) { keyboard_ = &keyboard; }
  // Runs at the start of every wait, on the game's thread: the session shows
  // the picture there and ends a run that was closed (it may throw RunStopped).
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

 protected:
  void beforeWait() {
    if (beforeWait_) beforeWait_();
  }

  Keyboard* keyboard_ = nullptr;

 private:
  std::function<void()> beforeWait_;
};

// A busy-count pause of so many counts, measured on the clock.
void busyPause(Clock& clock, double counts);

}  // namespace rr
