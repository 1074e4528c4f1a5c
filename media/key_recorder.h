#pragma once
// Records every key the game takes as a key script, each stamped with the
// time on the game's clock at which the game took it, so a headless run of
// the recording makes the same service calls.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/key_feed.h"

namespace rr {

struct Outcome;
struct Platform;

class KeyRecorder {
 public:
  // Starts listening to the platform's keyboard (before the game starts).
  void attach(Platform& platform);
  // Forgets the keys and listens to a fresh machine (a run played again).
  void restart(Platform& platform) {
    keys_.clear();
    attach(platform);
  }
  const std::vector<ScriptedKey>& keys() const { return keys_; }
  // The recording as a key script, closed with a stop line at `stopTime`
  // when it is given (a run that ended without the game's own ending).
  std::string text(std::optional<std::int64_t> stopTime = std::nullopt) const;
  // Writes it to a temporary file beside `path` and renames it into place, so
  // a recording is never half-written. Answers an error text, empty on success.
  std::string save(const std::string& path, std::optional<std::int64_t> stopTime = std::nullopt) const;

 private:
  std::vector<ScriptedKey> keys_;
};

// Where the recording of a run that ended so must stop: nowhere after the
// game's own endings (the win, the break, a fatal error), else at the game
// time the run ended (the time limit or the stop line, the window closed, a
// signal), so that its replay ends there too.
std::optional<std::int64_t> recordingStopTime(const Outcome& outcome, double gameTime);

}  // namespace rr
