#include "platform/files/key_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>

#include "platform/files/key_script.h"
#include "platform/files/output_file.h"
#include "platform/program.h"

namespace rr {

void KeyRecorder::attach(Platform& platform) {
  Clock& clock = platform.clock;
  const Speaker& speaker = platform.speaker;
  platform.keyboard.setTakeListener([this, &clock, &speaker](const KeyText& key, bool fromBreak) {
    auto time = static_cast<std::int64_t>(clock.now());
    // A break that a tone request takes came after the last tone had started
    // (perhaps before the request began to wait): a replay must deliver it
    // after that start, or the request before would see it.
    if (fromBreak && key.empty())
      time = std::max(time, static_cast<std::int64_t>(speaker.lastStart()) + 1);
    // A break taken by a poll or a tone request replays as the break key itself.
    if (fromBreak)
      keys_.push_back({time, KeyText{}});
    else if (tokenForKey(key))
      keys_.push_back({time, key});
    else
      ++unrecordable_;
  });
}

std::string KeyRecorder::text() const {
  std::string out = "# RAMP-RIDER key recording: <time in tone units> <key>\n";
  if (unrecordable_ > 0)
    out += "# " + std::to_string(unrecordable_) + " key(s) without a script token were left out\n";
  for (const ScriptedKey& k : keys_) out += std::to_string(k.time) + ' ' + *tokenForKey(k.key) + '\n';
  return out;
}

std::string KeyRecorder::save(const std::string& path) const { return writeWholeFile(path, text()); }

}  // namespace rr
