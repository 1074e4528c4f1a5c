#pragma once
// Keys a host's key mapping gave, played headless into a recording: the
// recording must name every key the game took, parse back to the same keys,
// and replay to the same calls and the same final picture.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "game/steps.h"
#include "media/key_recorder.h"
#include "media/key_script.h"
#include "tests/key_printer.h"
#include "tests/test_support.h"

namespace rr::test {

// The first two keys leave the two title screens; the rest come while the
// rider rides, one every 150 units (more often than a frame, so some wait in
// the keyboard), and the run ends a little after the last.
inline void expectRecordingReplays(const std::vector<Key>& hostKeys) {
  std::vector<ScriptedKey> script;
  std::int64_t time = 0;
  for (std::size_t i = 0; i < hostKeys.size(); ++i) {
    if (i >= 2) time += 150;
    script.push_back({time, hostKeys[i]});
  }
  Machine played(script, time + 1000);
  KeyRecorder recorder;
  recorder.attach(played.platform);
  const Outcome outcome = runProgram(played.platform, [](Platform& p) { runGame(p); });
  played.trace.write("end " + outcome.describe());
  const std::string recording = recorder.text(recordingStopTime(outcome, played.clock.now()));

  auto parsed = parseKeyScript(recording);
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << recording;
  const KeyScript& replayScript = std::get<KeyScript>(parsed);
  ASSERT_EQ(replayScript.keys.size(), hostKeys.size()) << recording;
  for (std::size_t i = 0; i < hostKeys.size(); ++i)
    EXPECT_EQ(replayScript.keys[i].key, hostKeys[i].isBreak() ? Key::breakKey() : hostKeys[i]) << recording;

  Machine replayed(replayScript);
  const Outcome again = runProgram(replayed.platform, [](Platform& p) { runGame(p); });
  replayed.trace.write("end " + again.describe());
  EXPECT_EQ(replayed.lines(), played.lines()) << recording;
  EXPECT_EQ(replayed.platform.screen.raster(), played.platform.screen.raster());
  EXPECT_EQ(replayed.platform.screen.lastGraphicsPicture(), played.platform.screen.lastGraphicsPicture());
}

}  // namespace rr::test
