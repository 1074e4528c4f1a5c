// The README tells the same story as the program: its settings example, its
// command lines, its exit statuses and the terminals it refuses. The manual
// page and --help are written from the option table; these hold the table to
// the code it describes and the README to the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "app/settings.h"
#include "machine/key_names.h"
#include "run/input_bindings.h"
#include "sys/stop_signals.h"
#ifdef RR_TERMINAL_HOST
#include "hosts/terminal/frame_update.h"
#endif

namespace rr {
namespace {

std::string readme() {
  std::ifstream in(RR_README);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's indented blocks, each without its indent.
std::vector<std::string> codeBlocks(const std::string& text) {
  std::vector<std::string> blocks;
  std::istringstream lines(text);
  std::string block;
  bool previousBlank = true, inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("    ") && (inBlock || previousBlank)) {
      inBlock = true;
      block += line.substr(4) + "\n";
    } else if (line.empty() && inBlock) {
      block += "\n";
    } else {
      if (inBlock) blocks.push_back(block.substr(0, block.find_last_not_of('\n') + 1) + "\n");
      block.clear();
      inBlock = false;
    }
    previousBlank = line.empty();
  }
  if (inBlock) blocks.push_back(block);
  return blocks;
}

TEST(Docs, TheReadmesSettingsAreTheDefaults) {
  bool found = false;
  for (const std::string& block : codeBlocks(readme()))
    if (block.starts_with("# ramp-rider settings")) {
      found = true;
      EXPECT_EQ(block, writeSettings(RunOptions{}));
    }
  EXPECT_TRUE(found) << "the README shows no settings file as --print-config writes it";
}

// Every command line the README shows is one the program takes.
TEST(Docs, TheReadmesCommandLinesAreTaken) {
  int shown = 0;
  for (const std::string& block : codeBlocks(readme())) {
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("ramp-rider ")) continue;
      std::istringstream words(line.substr(0, line.find(" #")));
      std::vector<std::string> args;
      for (std::string word; words >> word;)
        if (word != "ramp-rider") args.push_back(word);
      EXPECT_EQ(parseCommandLine(args).error, "") << line;
      ++shown;
    }
  }
  EXPECT_GE(shown, 5);
}

TEST(Docs, TheDocumentedSignalsAreTheOnesThatEndARun) {
  const std::vector<int> listed = endingSignals();
  for (int signal = 1; signal < 65; ++signal)
    EXPECT_EQ(posix::endsRun(signal), std::find(listed.begin(), listed.end(), signal) != listed.end()) << signal;
  const std::string text = endingSignalsText();
  EXPECT_NE(text.find("SIGUSR2 140"), std::string::npos) << text;
  EXPECT_NE(helpText().find("SIGUSR2"), std::string::npos);
  EXPECT_NE(readme().find("| 128 + N | signal N: " + text + " |"), std::string::npos)
      << "the README's exit statuses do not list " << text;
}

TEST(Docs, TheReadmeAndHelpNameTheRefusedTerminals) {
  const std::string refused = refusedTermsText();
  // The refused names are matched whole, and the documents say so.
  EXPECT_EQ(refused, "TERM unset, empty, or exactly \"dumb\" or \"unknown\"");
  std::string flatHelp;
  for (const char c : helpText()) {
    if (c != '\n' && c != ' ') flatHelp += c;
    else if (!flatHelp.empty() && flatHelp.back() != ' ') flatHelp += ' ';
  }
  EXPECT_NE(flatHelp.find(refused), std::string::npos);
  std::string flatReadme;
  for (const char c : readme()) flatReadme += c == '\n' ? ' ' : c;
  EXPECT_NE(flatReadme.find(refused), std::string::npos);
#ifdef RR_TERMINAL_HOST
  // The terminal refuses exactly those.
  EXPECT_FALSE(colourModeFor(std::nullopt, std::nullopt));
  for (const std::string_view term : refusedTermValues()) EXPECT_FALSE(colourModeFor(term, std::nullopt)) << term;
  for (const char* term : {"xterm", "xterm-256color", "linux", "screen", "vt100", "tmux-256color", "unknownterm"})
    EXPECT_TRUE(colourModeFor(term, std::nullopt)) << term;
#endif
}

// The README's keys are --help's, from the action table.
TEST(Docs, TheReadmesKeysAreTheActionTables) {
  EXPECT_NE(readme().find(keyTableMarkdown()), std::string::npos) << keyTableMarkdown();
  // Every action is there with its keys as the game ships them.
  const std::string help = helpText();
  for (const ActionRow& a : kActionTable) EXPECT_NE(help.find(keyLabel(a.keys[0])), std::string::npos) << a.name;
}

// The README's list of key names is the key table's.
TEST(Docs, TheReadmeListsTheKeyNames) {
  std::string flatReadme;
  for (const char c : readme()) flatReadme += c == '\n' ? ' ' : c;
  EXPECT_NE(flatReadme.find(": " + keyNamesText() + ". "), std::string::npos) << keyNamesText();
}

}  // namespace
}  // namespace rr
