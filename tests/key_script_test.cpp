/*
 * Exercises the path from key-script text to timed keys: parsing text held in memory, mapping
 * tokens to keys and back, then loading scripts from disk through a headless run and saving a
 * recording. parseKeyScript returns either a script or an error with a line number and a reason,
 * so each test checks which of the two it got before reading it. The tests that touch the disk
 * share a fixture that makes a scratch directory and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/key_script_file.h"
#include "platform/headless/headless_host.h"
#include "platform/files/key_recorder.h"
#include "platform/files/key_script.h"

namespace rr {
namespace {

TEST(KeyScript, ParsesTokensTimesAndComments) {
  // The comment line, the blank line, the CRLF ending and the leading spaces must not produce keys
  // or change them. Keys with equal times keep their order in the text.
  const auto parsed = parseKeyScript(
      "# title keys\n0 space\n\n0 enter\r\n  96 6\n96 right\n200 f10\n200 break\n300 hash\n300 ctrl-c\n400 ~\n");
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
  const auto& keys = std::get<KeyScript>(parsed).keys;
  // A break is stored as empty text, which keeps it apart from ctrl-c, stored as character 3.
  const std::vector<ScriptedKey> expected = {
      {0, " "}, {0, "\r"}, {96, "6"}, {96, scanKey(77)}, {200, scanKey(68)}, {200, ""}, {300, "#"}, {300, "\x03"}, {400, "~"}};
  EXPECT_EQ(keys, expected);
}

TEST(KeyScript, MalformedLinesNameTheLineAndTheReason) {
  const struct {
    const char* text;
    int line;
    const char* reason;
  } cases[] = {
      {"0 space\nx 4\n", 2, "time 'x' is not a whole number of units >= 0"},
      {"-1 4\n", 1, "time '-1' is not a whole number of units >= 0"},
      {"10 4\n5 4\n", 2, "time 5 is earlier than the line before (10)"},
      {"10\n", 1, "no key after the time"},
      {"10 4 6\n", 1, "more than one key on the line: '4 6'"},
      {"10 f11\n", 1, "unknown key 'f11'"},
      {"10 #\n", 1, "unknown key '#'"},
      {"99999999999999999999 4\n", 1, "time '99999999999999999999' is too large"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseKeyScript(c.text);
    // Must stop the test here on a mismatch, because std::get on the wrong alternative throws.
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << c.text;
    EXPECT_EQ(std::get<KeyScriptError>(parsed).line, c.line) << c.text;
    EXPECT_EQ(std::get<KeyScriptError>(parsed).reason, c.reason) << c.text;
  }
}

TEST(KeyScript, EveryTokenRoundTrips) {
  for (const char* token : {"4", "~", "space", "enter", "esc", "tab", "backspace", "hash", "ctrl-c", "left", "right",
                            "up", "down", "home", "end", "pgup", "pgdn", "ins", "del", "f1", "f10", "break"}) {
    const auto key = keyForToken(token);
    ASSERT_TRUE(key) << token;
    EXPECT_EQ(tokenForKey(*key), token);
  }
  // Codes 1 and 200 have no token, so the reverse lookup has to come back empty instead of
  // inventing a name.
  EXPECT_FALSE(tokenForKey(charKey(1)));
  EXPECT_FALSE(tokenForKey(charKey(200)));
}

class ScriptFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rr-keys-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out. Binary mode keeps the line ends exactly as given.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

TEST_F(ScriptFiles, BadFilesGiveStatusTwoAndWriteNothing) {
  const std::string trace = (dir / "trace.txt").string();
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(dir / "missing.keys").string(), "missing.keys: cannot read the file"},
      {write("bad.keys", "0 space\n1 nonsense\n"), "bad.keys:2: unknown key 'nonsense'"},
      {write("long.keys", "0 " + std::string(2000, 'x') + "\n"), "long.keys:1: line longer than 1024 bytes"},
  };
  for (const auto& c : cases) {
    HostOptions options;
    options.keysPath = c.path;
    options.tracePath = trace;
    std::ostringstream errors;
    // The program body does nothing, so status 2 can only come from loading the script.
    EXPECT_EQ(runHeadless(options, [](Platform&) {}, errors), 2);
    // Searches for the message instead of comparing it whole, since the scratch directory's path
    // differs from run to run.
    EXPECT_NE(errors.str().find(c.message), std::string::npos) << errors.str();
    EXPECT_FALSE(std::filesystem::exists(trace));
  }
}

TEST_F(ScriptFiles, RecordingsAreWrittenWholeOrNotAtAll) {
  KeyRecorder recorder;
  const std::string path = (dir / "game.keys").string();
  // An empty string means success; otherwise save returns a non-empty text.
  ASSERT_EQ(recorder.save(path), "");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first[0], '#');
  EXPECT_NE(recorder.save((dir / "no-such-dir" / "game.keys").string()), "");
}

}  // namespace
}  // namespace rr
