// A run as a link: every scenario's keys come back from their link as the
// same game, and a link that was changed, cut or made by another version is
// refused by name before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/steps.h"
#include "media/key_script_file.h"
#include "media/run_link.h"
#include "tests/scenario_scripts.h"
#include "tests/test_support.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// A failed load is only recorded, and the script is still returned: GoogleTest's ASSERT macros
// need a void function, so this helper has to use EXPECT.
KeyScript load(const fs::path& path) {
  KeyScript script;
  EXPECT_EQ(loadKeyScript(path.string(), script), "");
  return script;
}

// Plays the script on a fresh machine and appends the outcome as the last line, so two games that
// leave the same trace but end differently still compare unequal.
std::vector<std::string> traceOf(const KeyScript& script) {
  test::Machine m(script);
  const Outcome outcome = runProgram(m.platform, [](Platform& p) { runGame(p); });
  m.trace.write("end " + outcome.describe());
  return m.lines();
}

// An accepted link gives an empty string, which fails every check for the refusal prefix below.
std::string refusal(std::string_view code) {
  const auto decoded = decodeRunLink(code);
  return std::holds_alternative<std::string>(decoded) ? std::get<std::string>(decoded) : std::string();
}

TEST(RunLink, EveryScenarioComesBackAsTheSameGame) {
  const std::vector<fs::path> scripts = test::scenarioScripts();
  // Without a lower bound, a scenario folder that was not found or came up short would let the
  // loop pass having tested little or nothing.
  ASSERT_GE(scripts.size(), 10u);
  for (const fs::path& path : scripts) {
    SCOPED_TRACE(path.filename().string());
    const KeyScript script = load(path);
    const std::string code = encodeRunLink(script);
    ASSERT_FALSE(code.empty());
    const auto decoded = decodeRunLink(code);
    // The streamed std::get runs only when the assertion fails, so it cannot throw while the
    // variant holds a script.
    ASSERT_TRUE(std::holds_alternative<KeyScript>(decoded)) << std::get<std::string>(decoded);
    EXPECT_EQ(std::get<KeyScript>(decoded), script);
    EXPECT_EQ(traceOf(std::get<KeyScript>(decoded)), traceOf(script));
  }
}

TEST(RunLink, EveryKindOfKeyAndTheStopLineComeBack) {
  KeyScript script;
  // Two keys share time 0 and two share 200, so their order has to survive; 255 is the largest
  // one-byte character, and 1 << 40 needs more than 32 bits.
  script.keys = {{0, Key::character('6')}, {0, Key::character('4')}, {5, Key::breakKey()},
                 {96, Key::character(' ')}, {200, Key::scan(pcScan::f1)}, {200, Key::character(255)},
                 {std::int64_t{1} << 40, Key::character('6')}};
  // No stop line, one at the very time of the last key, and one far beyond it.
  for (const std::optional<std::int64_t> stop : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{std::int64_t{1} << 40},
                                                 std::optional<std::int64_t>{(std::int64_t{1} << 41) + 7}}) {
    script.stopAt = stop;
    const auto decoded = decodeRunLink(encodeRunLink(script));
    ASSERT_TRUE(std::holds_alternative<KeyScript>(decoded)) << std::get<std::string>(decoded);
    EXPECT_EQ(std::get<KeyScript>(decoded), script);
  }
}

TEST(RunLink, AWinningGameFitsInAChatMessage) {
  const std::string address = runLinkAddress("", encodeRunLink(load(fs::path(RR_SCENARIO_DIR) / "win.keys")));
  EXPECT_LE(address.size(), 1000u) << address;
  EXPECT_TRUE(address.starts_with("index.html#run=")) << address;
  // An address ending in a slash gets index.html added; one that names a page keeps it.
  EXPECT_EQ(runLinkAddress("https://example.org/rr/", "X"), "https://example.org/rr/index.html#run=X");
  EXPECT_EQ(runLinkAddress("https://example.org/rr/play.html", "X"), "https://example.org/rr/play.html#run=X");
}

TEST(RunLink, AChangedCutOrForeignLinkIsRefusedByName) {
  const std::string code = encodeRunLink(load(fs::path(RR_SCENARIO_DIR) / "win.keys"));
  // Every bit of every character changed, one at a time.
  for (std::size_t i = 0; i < code.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = code;
      // Some flips give another legal character ('A' with bit 1 flipped is 'C'), so refusing
      // illegal characters alone would not pass this loop.
      changed[i] = static_cast<char>(changed[i] ^ (1 << bit));
      const std::string why = refusal(changed);
      ASSERT_TRUE(why.starts_with("the run link is refused: ")) << "character " << i << " bit " << bit << ": " << why;
    }
  // Cut anywhere.
  for (std::size_t length = 0; length < code.size(); ++length)
    ASSERT_TRUE(refusal(code.substr(0, length)).starts_with("the run link is refused: ")) << "cut to " << length;
  // Eight characters of six bits are six whole bytes, so the shortened text still splits evenly
  // into bytes and the check has to catch the cut.
  EXPECT_EQ(refusal(code.substr(0, code.size() - 8)), "the run link is refused: it is damaged (its check does not match)");
  // Positions in the message count from 1: the '!' at index code.size() is reported as code.size()
  // + 1.
  EXPECT_EQ(refusal(code + "!"), "the run link is refused: character " + std::to_string(code.size() + 1) +
                                     " is not one a run link has");

  // Another version, with its check right: refused by its version. The
  // bytes 2 0 0 (version 2, no keys, no stop line) and their FNV-1a.
  const std::string otherVersion = "AgAATV5-yA";
  EXPECT_EQ(refusal(otherVersion), "the run link is refused: it is of version 2, and this game reads version 1");

  // Longer than any game: refused by its length alone.
  const std::string tooLong(kMaxRunCodeChars + 1, 'A');
  EXPECT_EQ(refusal(tooLong), "the run link is refused: it is " + std::to_string(tooLong.size()) +
                                  " characters long, longer than any whole game's (" +
                                  std::to_string(kMaxRunCodeChars) + ")");
  // The cut loop above also reaches length 0 but looks only at the prefix; this pins the full
  // wording.
  EXPECT_EQ(refusal(""), "the run link is refused: it holds no run");
}

}  // namespace
}  // namespace rr
