// Whole games from the key scripts in scenarios/: each NAME.keys is played
// headless and checked against NAME.expect, which lists the exit status, the
// ending, trace lines that must appear in order ("trace [TIME] CALL"), calls
// that must not appear ("absent CALL"), and text rows and pixels of the last
// picture ("row N TEXT", "pixel X Y C").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/steps.h"
#include "media/key_script_file.h"
#include "tests/scenario_scripts.h"
#include "tests/test_support.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> scenarioNames() {
  std::vector<std::string> names;
  for (const fs::path& path : test::scenarioScripts()) names.push_back(path.stem().string());
  return names;
}

// A trace line without its time.
std::string call(const std::string& line) { return line.substr(line.find(' ') + 1); }

bool matches(const std::string& line, const std::string& wanted) {
  const bool timed = !wanted.empty() && std::isdigit(static_cast<unsigned char>(wanted[0]));
  return timed ? line == wanted : call(line) == wanted;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PlaysAsExpected) {
  const std::string base = std::string(RR_SCENARIO_DIR) + "/" + GetParam();
  KeyScript keys;
  ASSERT_EQ(loadKeyScript(base + ".keys", keys), "");

  std::ifstream expect(base + ".expect");
  ASSERT_TRUE(expect) << "no " << base << ".expect";
  std::vector<std::string> expectations;
  std::int64_t stopAt = VirtualClock::kDefaultStopAt;
  for (std::string line; std::getline(expect, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("stop-at ", 0) == 0)
      stopAt = std::stoll(line.substr(8));
    else
      expectations.push_back(line);
  }

  test::Machine m(std::move(keys), stopAt);
  const Outcome outcome = runProgram(m.platform, [](Platform& p) { runGame(p); });
  m.trace.write("end " + outcome.describe());
  const std::vector<std::string> lines = m.lines();
  const Raster& picture = m.platform.screen.lastGraphicsPicture();

  std::size_t next = 0;  // trace expectations match in order
  for (const std::string& e : expectations) {
    std::istringstream in(e);
    std::string kind;
    in >> kind;
    std::string rest;
    std::getline(in >> std::ws, rest);
    if (kind == "exit") {
      EXPECT_EQ(outcome.exitStatus(), std::stoi(rest));
    } else if (kind == "end") {
      EXPECT_EQ(call(lines.back()), "end " + rest);
    } else if (kind == "trace") {
      const auto found = std::find_if(lines.begin() + static_cast<long>(next), lines.end(),
                                      [&](const std::string& line) { return matches(line, rest); });
      EXPECT_NE(found, lines.end()) << "not found in order: " << rest;
      if (found != lines.end()) next = static_cast<std::size_t>(found - lines.begin()) + 1;
    } else if (kind == "absent") {
      for (const std::string& line : lines) EXPECT_FALSE(matches(line, rest)) << "unexpected: " << line;
    } else if (kind == "row") {
      const std::size_t split = rest.find(' ');
      EXPECT_EQ(test::textRow(picture, std::stoi(rest.substr(0, split))), rest.substr(split + 1));
    } else if (kind == "pixel") {
      int x, y, colour;
      std::istringstream(rest) >> x >> y >> colour;
      EXPECT_EQ(picture[y * kScreenWidth + x], colour) << "pixel " << x << "," << y;
    } else {
      ADD_FAILURE() << "unknown expectation: " << e;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeyScripts, Scenario, ::testing::ValuesIn(scenarioNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rr
