#pragma once
// Records the keys the game takes as a key script, each stamped with the time
// on the game's clock at which the game took it, so a headless run of the
// recording makes the same service calls.
#include <string>
#include <vector>

#include "platform/key_feed.h"

namespace rr {

struct Platform;

class KeyRecorder {
 public:
  // Starts listening to the platform's keyboard (from the game's thread).
  void attach(Platform& platform);
  const std::vector<ScriptedKey>& keys() const { return keys_; }
  // The recording as a key script.
  std::string text() const;
  // Writes it to a temporary file beside `path` and renames it into place, so
  // a recording is never half-written. Answers an error text, empty on success.
  std::string save(const std::string& path) const;

 private:
  std::vector<ScriptedKey> keys_;
  int unrecordable_ = 0;
};

}  // namespace rr
