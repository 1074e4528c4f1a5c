#pragma once
// The one mapping from the game's time to the wall's and a sound device's,
// published by the real clock (run/real_clock.h), which keeps the stalls,
// the pauses and the speed. A sound feed follows it and keeps no time of its
// own: a tone at game time g sounds at device time g + heldUnits(), on a
// device that runs with the wall clock while the game's sound plays (at 1x).
// Thread-safe: the device's thread reads it. Times in tone units.
namespace rr {

class TimeMap {
 public:
  virtual ~TimeMap() = default;
  // Where the tone schedule stands at this moment, between the game's waits.
  virtual double gameNow() = 0;
  // Device minus game time: the pauses and the stalls so far (and a seek's
  // jump), by the wall clock's measure.
  virtual double heldUnits() = 0;
  // Where a device that plays the game's sound stands now.
  double deviceNow() { return gameNow() + heldUnits(); }
};

}  // namespace rr
