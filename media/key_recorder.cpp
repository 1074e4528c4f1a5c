#include "media/key_recorder.h"

#include <algorithm>

#include "media/key_script.h"
#include "media/output_file.h"
#include "machine/program.h"

namespace rr {

void KeyRecorder::attach(Platform& platform) {
  Clock& clock = platform.clock;
  const Speaker& speaker = platform.speaker;
  platform.keyboard.addTakeListener([this, &clock, &speaker](const Key& taken) {
    auto time = static_cast<std::int64_t>(clock.now());
    // A break that a tone request takes came after the last tone had started
    // (perhaps before the request began to wait): a replay must deliver it
    // after that start, or the request before would see it.
    if (taken.kind() == Key::Kind::breakTakenByTone)
      time = std::max(time, static_cast<std::int64_t>(speaker.lastStart()) + 1);
    // A break taken by a poll or a tone request replays as the break key itself.
    keys_.push_back({time, taken.isBreak() ? Key::breakKey() : taken});
  });
}

std::string KeyRecorder::text(std::optional<std::int64_t> stopTime) const {
  KeyScript script{keys_, std::nullopt};
  // A stop line never comes before the last key (a script's times never go back).
  if (stopTime) script.stopAt = std::max(*stopTime, keys_.empty() ? 0 : keys_.back().time);
  return keyScriptText(script);
}

std::optional<std::int64_t> recordingStopTime(const Outcome& outcome, double gameTime) {
  if (outcome.kind != Outcome::Kind::stopped && outcome.kind != Outcome::Kind::closed) return std::nullopt;
  return static_cast<std::int64_t>(gameTime);
}

std::string KeyRecorder::save(const std::string& path, std::optional<std::int64_t> stopTime) const {
  return writeWholeFile(path, text(stopTime));
}

}  // namespace rr
