/*
 * Hands argument lists to parseCommandLine and checks the result: the host options it filled in
 * when the error is empty, or the exact error text when the list is refused.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace rr {
namespace {

TEST(CommandLine, ReadsModesAndValues) {
  const CommandLine cl = parseCommandLine(
      {"--headless", "--keys", "k.txt", "--trace", "-", "--screenshot", "s.png", "--stop-at", "960"});
  // Stops the test on a refused list, so the message shows instead of five misleading field
  // mismatches.
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.host.mode, HostOptions::Mode::headless);
  EXPECT_EQ(cl.host.keysPath, "k.txt");
  EXPECT_EQ(cl.host.tracePath, "-");
  EXPECT_EQ(cl.host.screenshotPath, "s.png");
  EXPECT_EQ(cl.host.stopAt, 960);
}

TEST(CommandLine, BadInputNamesWhatWasWrong) {
  // Messages are compared whole. The '-5' row shows that a value starting with a dash is still
  // taken as the option's value; '12x' is refused, not read as 12.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--keys"}, "--keys needs a value"},
      {{"--headless"}, "--headless needs --keys FILE (or --demo)"},
      {{"--headless", "--keys", "k", "--stop-at", "-5"}, "--stop-at: '-5' is not a whole number of tone units"},
      {{"--headless", "--keys", "k", "--stop-at", "12x"}, "--stop-at: '12x' is not a whole number of tone units"},
      {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16"},
      {{"--window", "--terminal"}, "--terminal: only one mode may be given"},
      {{"--keys", "k"}, "--keys is for --headless; use --replay to play a script back"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCommandLine(c.args).error, c.error);
}

}  // namespace
}  // namespace rr
