/*
 * Checks the command-line parser, and the help and manual page printed from the option table. The
 * CommandLine tests pass literal arguments to parseCommandLine and compare the resulting fields or
 * the exact error, an empty error meaning the line was taken. Most OptionTable tests walk
 * optionTable() instead, so a new row is covered without a new test. For the synopsis, tokens()
 * splits a line, expand() and group() call each other to list the command lines it allows, and
 * sampleValue() puts real values where the synopsis has value names.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/option_table.h"
#include "app/options.h"
#include "machine/virtual_clock.h"

namespace rr {
namespace {

// Two values start with a dash and are still taken: "-" alone, and "-1.keys", where a digit
// follows the dash. BadInputNamesWhatWasWrong has the other side, "-x", which is refused as
// looking like an option.
TEST(CommandLine, ReadsModesAndValues) {
  const CommandLine cl = parseCommandLine({"--headless", "--keys", "k.txt", "--trace", "-", "--screenshot", "s.png",
                                           "--stop-at", "960", "--record", "-1.keys"});
  // An assertion that stops the test, since the fields mean little once the line was refused.
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.mode, Mode::headless);
  EXPECT_EQ(cl.host.reads.keysPath, "k.txt");
  EXPECT_EQ(cl.host.writes.tracePath, "-");
  EXPECT_EQ(cl.host.writes.screenshotPath, "s.png");
  EXPECT_EQ(cl.host.writes.recordPath, "-1.keys");
  EXPECT_EQ(cl.host.reads.stopAt, 960);
}

// --name=value, as GNU programs take it; a joined value is taken whatever it
// starts with, and may itself hold an =.
TEST(CommandLine, TakesAValueJoinedToItsNameWithEquals) {
  // Only the first = separates name from value, so --video=a=b.gif gives the path a=b.gif. The
  // last option has its value as a separate word, showing that both forms may share a line.
  const CommandLine cl = parseCommandLine({"--headless", "--keys=k.txt", "--trace=-", "--screenshot=-s.png",
                                           "--stop-at=960", "--video=a=b.gif", "--video-scale", "2"});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.host.reads.keysPath, "k.txt");
  EXPECT_EQ(cl.host.writes.tracePath, "-");
  EXPECT_EQ(cl.host.writes.screenshotPath, "-s.png");
  EXPECT_EQ(cl.host.reads.stopAt, 960);
  EXPECT_EQ(cl.host.writes.exportTo.videoPath, "a=b.gif");
  EXPECT_EQ(parseCommandLine({"--scale=3"}).host.show.scale, 3);
  EXPECT_EQ(parseCommandLine({"--config=my.toml", "--print-config"}).configPath, "my.toml");
}

// Holds the parser's untouched stopAt and defaultStopAt() to the clock's constant. The same number
// is spelled out in HelpGivesTheUsageOnceAndTheDefaultStopTime, which has to change with it.
TEST(CommandLine, TheDefaultStopTimeIsTheVirtualClocksOwn) {
  EXPECT_EQ(parseCommandLine({"--headless", "--demo"}).host.reads.stopAt, VirtualClock::kDefaultStopAt);
  EXPECT_EQ(defaultStopAt(), VirtualClock::kDefaultStopAt);
}

TEST(CommandLine, WindowOptionsAreTakenInTheWindowAndTheDefaultMode) {
  // The empty list is a command line without a mode option, which must take the window's options
  // just as --window does.
  for (const std::vector<std::string>& mode : {std::vector<std::string>{}, std::vector<std::string>{"--window"}}) {
    std::vector<std::string> args = mode;
    for (const char* arg : {"--fullscreen", "--scale", "3", "--square-pixels", "--integer-scale", "--mute"})
      args.push_back(arg);
    const CommandLine cl = parseCommandLine(args);
    ASSERT_EQ(cl.error, "") << (mode.empty() ? "the default mode" : mode[0]);
    EXPECT_TRUE(cl.host.show.fullscreen && cl.host.show.squarePixels && cl.host.show.integerScale && cl.host.show.mute);
    EXPECT_EQ(cl.host.show.scale, 3);
  }
}

// A command line that must be taken; `name` only labels a failure.
struct GoodCase {
  const char* name;
  std::vector<std::string> args;
};

// Only the absence of an error is checked, not the fields. Several rows sit on the last accepted
// value, and the bad cases hold the first refused one: --scale 16 and 17, --video-fps 50 and 51,
// --stop-at 9007199254740992 and 9007199254740993. The rows with --help and --print-config show
// that these lift other rules: --headless without a key script, and --scanlines outside the
// window, are errors on their own.
TEST(CommandLine, GoodCommandLines) {
  const GoodCase cases[] = {
      {"nothing", {}},
      {"headless demo", {"--headless", "--demo", "--record", "d.keys"}},
      {"stop at zero", {"--headless", "--keys", "k", "--stop-at", "0"}},
      {"keys from standard input", {"--headless", "--keys", "-", "--trace", "-"}},
      {"terminal replay", {"--terminal", "--replay", "r.keys", "--mute"}},
      {"default-mode record", {"--record", "game.keys", "--screenshot", "end.png"}},
      {"help with options", {"-h", "--headless"}},
      {"help alone beats a mode's needs", {"--headless", "--help"}},
      {"largest scale", {"--scale", "16"}},
      {"latest stop", {"--headless", "--keys", "k", "--stop-at", "9007199254740992"}},
      {"fastest gif", {"--headless", "--keys", "k", "--video", "v.gif", "--video-fps", "50", "--video-scale", "8"}},
      {"a replay four times as fast on an amber monitor", {"--replay", "r", "--speed", "4", "--colours", "amber"}},
      {"the demo at half speed", {"--terminal", "--demo", "--speed", "0.5x"}},
      {"the window's look", {"--window", "--scanlines", "--no-pause-on-focus-loss", "--colours", "green"}},
      {"settings shown whatever the mode", {"--headless", "--print-config", "--scanlines", "--config", "c.toml"}},
  };
  for (const GoodCase& c : cases) EXPECT_EQ(parseCommandLine(c.args).error, "") << c.name;
}

// A command line that must be refused, with the whole message, but without the "ramp-rider: " that
// commandLineErrorText puts before it.
struct BadCase {
  std::vector<std::string> args;
  const char* error;
};

// Messages are compared in full, so rewording one in the parser means changing it here. Some rows
// also fix which complaint wins. "--stop-at -1" gets past the check for option-like words and
// fails as a number, while "--trace -x" fails that check. "--window --window" is a repeat, but
// "--window --terminal" is a clash of modes. "--speed 2" has a valid value and is refused only
// because nothing is being replayed.
TEST(CommandLine, BadInputNamesWhatWasWrong) {
  const BadCase cases[] = {
      // Names and values.
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"game.keys"}, "unexpected 'game.keys': every option starts with --"},
      {{"--headless", "--keys"}, "--keys needs a value (FILE)"},
      {{"--record", "--mute"},
       "--record needs a value (FILE); '--mute' looks like an option (write ./--mute for a file of that name)"},
      {{"--trace", "-x"}, "--trace needs a value (FILE); '-x' looks like an option (write ./-x for a file of that name)"},
      {{"--scale", "--fullscreen"},
       "--scale needs a value (N); '--fullscreen' looks like an option (write ./--fullscreen for a file of that name)"},
      {{"--screenshot", ""}, "--screenshot: the file name is empty"},
      {{"--headless", "--keys", ""}, "--keys: the file name is empty"},
      {{"--scale", ""}, "--scale: the value is empty"},
      // Joined with =.
      {{"--scale="}, "--scale: the value is empty"},
      {{"--headless", "--keys="}, "--keys: the file name is empty"},
      {{"--scale=0"}, "--scale: '0' is not a whole number from 1 to 16"},
      {{"--mute=yes"}, "--mute takes no value ('--mute=yes')"},
      {{"--window=1"}, "--window takes no value ('--window=1')"},
      {{"--help="}, "--help takes no value ('--help=')"},
      {{"--bogus=3"}, "unknown option '--bogus=3'"},
      {{"-h=1"}, "unknown option '-h=1'"},
      {{"--scale=2", "--scale", "3"}, "--scale is given twice"},
      // Numbers.
      {{"--headless", "--keys", "k", "--stop-at", "-1"}, "--stop-at: '-1' is not a whole number of tone units"},
      {{"--headless", "--keys", "k", "--stop-at", "12abc"}, "--stop-at: '12abc' is not a whole number of tone units"},
      {{"--headless", "--keys", "k", "--stop-at", "+5"}, "--stop-at: '+5' is not a whole number of tone units"},
      // Too large names the limit.
      {{"--headless", "--keys", "k", "--stop-at", "99999999999999999999"},
       "--stop-at: '99999999999999999999' is above the limit of 9007199254740992 tone units"},
      {{"--headless", "--keys", "k", "--stop-at", "9007199254740993"},
       "--stop-at: '9007199254740993' is above the limit of 9007199254740992 tone units"},
      {{"--headless", "--keys", "k", "--video", "v.gif", "--video-from", "9007199254740993"},
       "--video-from: '9007199254740993' is above the limit of 9007199254740992 tone units"},
      {{"--headless", "--keys", "k", "--video", "v.gif", "--video-scale", "9"},
       "--video-scale: '9' is not a whole number from 1 to 8"},
      {{"--headless", "--keys", "k", "--video", "v.gif", "--video-fps", "51"},
       "--video-fps: '51' is not a whole number from 1 to 50"},
      {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16"},
      {{"--scale", "17"}, "--scale: '17' is not a whole number from 1 to 16"},
      // Twice.
      {{"--window", "--terminal"}, "--terminal: only one mode may be given"},
      {{"--window", "--window"}, "--window is given twice"},
      {{"--trace", "a", "--trace", "b"}, "--trace is given twice"},
      {{"--mute", "--mute"}, "--mute is given twice"},
      // Options where they do nothing.
      {{"--keys", "k"}, "--keys is for --headless; use --replay to play a script back"},
      {{"--terminal", "--keys", "k"}, "--keys is for --headless; use --replay to play a script back"},
      {{"--stop-at", "5"}, "--stop-at is for --headless"},
      {{"--window", "--stop-at", "5"}, "--stop-at is for --headless"},
      {{"--headless", "--demo", "--replay", "r"}, "--replay is for --window or --terminal; use --keys with --headless"},
      {{"--headless", "--demo", "--mute"}, "--mute is for --window or --terminal"},
      {{"--terminal", "--scale", "2"}, "--scale is for --window"},
      {{"--terminal", "--fullscreen"}, "--fullscreen is for --window"},
      {{"--headless", "--demo", "--square-pixels"}, "--square-pixels is for --window"},
      {{"--terminal", "--integer-scale"}, "--integer-scale is for --window"},
      {{"--terminal", "--scanlines"}, "--scanlines is for --window"},
      {{"--headless", "--demo", "--colours", "green"}, "--colours is for --window or --terminal"},
      {{"--terminal", "--no-pause-on-focus-loss"}, "--no-pause-on-focus-loss is for --window"},
      // Monitors and speeds.
      {{"--colours", "purple"}, "--colours: 'purple' is not display, green, amber or white"},
      {{"--colours", "Green"}, "--colours: 'Green' is not display, green, amber or white"},
      {{"--demo", "--speed", "3"}, "--speed: '3' is not 0.5, 1, 2, 4 or 8"},
      {{"--demo", "--speed", "0"}, "--speed: '0' is not 0.5, 1, 2, 4 or 8"},
      {{"--speed", "2"}, "--speed is for --replay and --demo"},
      // A mode without what it needs, and contradictions.
      {{"--headless"}, "--headless needs --keys FILE (or --demo)"},
      {{"--headless", "--keys", "k", "--demo"}, "--keys and --demo cannot be used together"},
      {{"--replay", "r", "--demo"}, "--replay and --demo cannot be used together"},
  };
  for (const BadCase& c : cases) {
    std::string line;
    // The quotes keep an empty argument visible in the failure text, as ''.
    for (const std::string& a : c.args) line += " '" + a + "'";
    EXPECT_EQ(parseCommandLine(c.args).error, c.error) << line;
  }
}

// The second argument gives the starting values, and the parser overwrites just the fields whose
// options appear. Here scale goes from 5 to 2, colours from amber to white and pauseOnFocusLoss
// from true to false.
TEST(CommandLine, TheCommandLineOverridesTheSettingsItIsReadOver) {
  RunOptions fromFile;
  fromFile.show.scale = 5;
  fromFile.show.colours = Monitor::amber;
  fromFile.show.fullscreen = true;
  fromFile.input.pauseOnFocusLoss = true;
  const CommandLine cl = parseCommandLine({"--scale", "2", "--colours", "white", "--no-pause-on-focus-loss"}, fromFile);
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.host.show.scale, 2);
  EXPECT_EQ(cl.host.show.colours, Monitor::white);
  EXPECT_FALSE(cl.host.input.pauseOnFocusLoss);
  EXPECT_TRUE(cl.host.show.fullscreen);  // not on the command line: the file's
  // The spellings "1/2" and "8x" end as 0.5 and 8, which a double holds exactly, so comparing with
  // EXPECT_EQ is sound.
  const CommandLine speeds = parseCommandLine({"--replay", "r", "--speed", "1/2"});
  EXPECT_EQ(speeds.host.reads.speed, 0.5);
  EXPECT_EQ(parseCommandLine({"--demo", "--speed", "8x"}).host.reads.speed, 8);
  EXPECT_EQ(parseCommandLine({"--config", "my.toml", "--print-config"}).configPath, "my.toml");
}

TEST(CommandLine, ErrorTextNamesTheProgramAndGivesTheUsage) {
  const CommandLine cl = parseCommandLine({"--bogus"});
  EXPECT_EQ(commandLineErrorText(cl), "ramp-rider: unknown option '--bogus'\n" + usageLine() + "\n");
  // Pins the number itself, so that renumbering the constant does not go unnoticed.
  EXPECT_EQ(kBadCommandLine, 2);
}

// A word with a line break or an escape in it is shown in the one line of
// the refusal, not obeyed by the terminal.
TEST(CommandLine, ControlCharactersInAWordAreShownEscaped) {
  // The word holds a real line feed, an ESC byte and a tab. The hex escape ends at "[", which is
  // no hex digit, so the literal is ESC followed by "[2J". The expected text has a backslash and
  // letters in their place.
  const CommandLine cl = parseCommandLine({"--a\nb\x1b[2J\t"});
  EXPECT_EQ(commandLineErrorText(cl), "ramp-rider: unknown option '--a\\nb\\x1b[2J\\t'\n" + usageLine() + "\n");
}

// Every option is understood under the name the table gives it, and shown in
// the help, the usage or the manual page under that name.
TEST(OptionTable, EveryOptionIsReadAndDocumentedUnderItsName) {
  const std::string help = helpText();
  std::ostringstream man;
  writeManPage(man, "9.9");
  std::set<std::string_view> names;
  for (const OptionDoc& o : optionTable()) {
    // insert() reports false in `second` when the name was already there.
    EXPECT_TRUE(names.insert(o.name).second) << o.name << " twice in the table";
    std::vector<std::string> args{std::string(o.name)};
    if (!o.valueName.empty()) args.push_back("1");
    // Only "unknown option" is ruled out. Other errors are expected: "1" is no colour, and many
    // options are refused without the mode or script they belong to.
    EXPECT_EQ(parseCommandLine(args).error.find("unknown option"), std::string::npos) << o.name;
    // The label must be followed by two spaces or a line break, so that a longer name or value
    // name beginning the same way does not count as a match.
    std::string label(o.name);
    if (!o.valueName.empty()) label += " " + std::string(o.valueName);
    // A long label has its text on the next line.
    EXPECT_TRUE(help.find(label + "  ") != std::string::npos || help.find(label + "\n") != std::string::npos)
        << o.name << " missing from --help";
    std::string roffName;
    // The page has its hyphens escaped for roff, so --mute is looked for as \-\-mute.
    for (char c : o.name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.str().find("\\fB" + roffName + "\\fR"), std::string::npos) << o.name << " missing from the page";
  }
}

// The help with every run of spaces and line breaks made one space.
std::string flat(const std::string& text) {
  // Blanks before the first visible character are dropped, and a run at the end leaves one space:
  // "a \n  b" becomes "a b". Text can then be searched for wherever the help happens to wrap it.
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

// The stop time is searched for in the flattened help because its description runs over several
// lines. Its two figures belong together: 2097152 units in about 60 minutes is roughly 583 tone
// units a second, so a new default needs new minutes too.
TEST(OptionTable, HelpGivesTheUsageOnceAndTheDefaultStopTime) {
  const std::string help = helpText();
  const std::string usage = usageLine();
  EXPECT_EQ(usage, "usage: ramp-rider [--window | --terminal | --headless --keys FILE] [options]");
  const std::size_t at = help.find(usage);
  // Must stop the test when the usage is missing: npos + 1 wraps to 0, and the search below would
  // then find nothing and pass.
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(help.find(usage, at + 1), std::string::npos);
  EXPECT_NE(flat(help).find("--stop-at UNITS headless: end the run when this many tone units have passed "
                            "(default 2097152, about 60 minutes)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("window: start with a window N times the picture"), std::string::npos);
  EXPECT_NE(help.find("window, terminal: play a key script back"), std::string::npos);
}

TEST(OptionTable, HelpFitsEightyColumns) {
  std::istringstream lines(helpText());
  // size() counts bytes, so a letter outside ASCII would count as more than one column.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(OptionTable, ManPageHasItsSectionsAndSafeRoff) {
  std::ostringstream out;
  writeManPage(out, "1.2.3");
  const std::string page = out.str();
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // of the page's first line.
  EXPECT_EQ(page.rfind(".TH RAMP\\-RIDER 6 \"\" \"ramp\\-rider 1.2.3\" \"Games\"\n", 0), 0u);
  std::size_t last = 0;
  for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH OPTIONS\n", ".SH KEYS\n",
                              ".SH EXIT STATUS\n", ".SH ENVIRONMENT\n", ".SH FILES\n"}) {
    const std::size_t at = page.find(section);
    ASSERT_NE(at, std::string::npos) << section;
    // `last` starts at 0, where the .TH line stands, so the first section passes as long as it
    // comes after that line. From then on each heading must lie beyond the one before.
    EXPECT_GT(at, last) << section << " out of order";
    last = at;
  }
  EXPECT_NE(page.find("\\fB\\-\\-stop\\-at\\fR \\fIUNITS\\fR\n"), std::string::npos);
  EXPECT_NE(page.find("\\fB\\-h\\fR, \\fB\\-\\-help\\fR"), std::string::npos);
  EXPECT_NE(page.find("Not with \\fB\\-\\-demo\\fR."), std::string::npos);
  // The help and the page say alike how a value is given.
  EXPECT_NE(page.find("(\\-\\-scale=3, \\-\\-video=run.mp4)"), std::string::npos);
  EXPECT_NE(helpText().find("(--scale=3,"), std::string::npos);
  // No text line may start a roff request by accident, and no hyphen is left bare.
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    // roff takes a line that starts with a dot as a request, so a sentence beginning with one
    // would not be printed as text. A request the page newly uses has to be added to this list.
    if (line.starts_with('.')) {
      EXPECT_TRUE(line.starts_with(".TH") || line.starts_with(".SH") || line == ".TP" || line == ".PP" ||
                  line == ".br" || line.starts_with(".B "))
          << line;
      continue;
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '-') {
        // The test for i > 0 comes first so that line[i - 1] is never read before the start; a
        // hyphen opening a line therefore fails.
        EXPECT_TRUE(i > 0 && line[i - 1] == '\\') << line;
      }
    }
  }
}

// A mode's row is all there is of it: the option chooses its mode, applies
// in that mode alone, and its synopsis line is the one that names it.
TEST(OptionTable, EachModeRowChoosesItsOwnMode) {
  std::set<Mode> chosen;
  for (const OptionDoc& o : optionTable()) {
    if (o.group != OptionGroup::mode) continue;
    // --demo is added because --headless is refused without it or a key script, and the other
    // modes take it as well, so one command line suits each row.
    const CommandLine cl = parseCommandLine({std::string(o.name), "--demo"});
    EXPECT_EQ(cl.error, "") << o.name;
    EXPECT_EQ(cl.mode, o.mode) << o.name;
    // No option may stand for the automatic mode.
    EXPECT_NE(o.mode, Mode::automatic) << o.name;
    EXPECT_TRUE(chosen.insert(o.mode).second) << o.name << ": a second row for its mode";
    // `modes` is a set of bits, and equality means that the row's own mode is the only one in it.
    EXPECT_EQ(o.modes, modeBit(o.mode)) << o.name;
    EXPECT_NE(o.synopsis.find(o.name), std::string_view::npos) << o.name;
  }
}

TEST(OptionTable, SynopsisShowsEachModeWithItsOwnOptions) {
  std::ostringstream out;
  writeManPage(out, "1");
  const std::string page = out.str();
  const std::size_t headless = page.find("\\fB\\-\\-headless\\fR ");
  ASSERT_NE(headless, std::string::npos);
  // Cut off at the line's end, so options in another mode's synopsis can neither satisfy nor spoil
  // the checks below.
  const std::string line = page.substr(headless, page.find('\n', headless) - headless);
  // A key script or the demo, one of the two.
  EXPECT_NE(line.find(" {\\fB\\-\\-keys\\fR \\fIFILE\\fR | \\fB\\-\\-demo\\fR}"), std::string::npos) << line;
  EXPECT_NE(line.find("[\\fB\\-\\-stop\\-at\\fR \\fIUNITS\\fR]"), std::string::npos) << line;
  EXPECT_EQ(line.find("\\fB\\-\\-scale\\fR"), std::string::npos) << line;  // the window's --scale
  EXPECT_EQ(line.find("replay"), std::string::npos) << line;
}

// Every command line a synopsis line allows, from its grammar: [optional],
// {one | of}, words.
using Words = std::vector<std::string>;
// Declared ahead because group() and expand() call each other. They share `at`, the index of the
// next token to read, and each leaves it just past what it has consumed. The caller sets `closed`
// to false first, as expand() only ever sets it to true.
std::vector<Words> expand(const std::vector<std::string>& tokens, std::size_t& at, bool& closed);

// The alternatives of a group up to its closing bracket.
std::vector<Words> group(const std::vector<std::string>& tokens, std::size_t& at, bool optional) {
  // "{a | b}" gives two alternatives, a and b; "[a | b]" gives three, the first with no words at
  // all.
  std::vector<Words> all;
  if (optional) all.push_back({});
  // Each pass reads one alternative. The end of the tokens also counts as closed, so a group
  // without its closing bracket still ends the loop.
  for (;;) {
    bool closed = false;
    for (Words& w : expand(tokens, at, closed)) all.push_back(std::move(w));
    if (closed) return all;
  }
}

// A sequence up to "|" (closed = false) or a closing bracket or the end (closed = true).
std::vector<Words> expand(const std::vector<std::string>& tokens, std::size_t& at, bool& closed) {
  // Starts with one empty command line rather than none, since combining an empty list with
  // anything would leave it empty.
  std::vector<Words> ways{{}};
  while (at < tokens.size()) {
    // `at` moves on before the token is examined, so a bar or closing bracket is used up here and
    // group() goes on behind it.
    const std::string token = tokens[at++];
    if (token == "|") return ways;
    if (token == "]" || token == "}") {
      closed = true;
      return ways;
    }
    std::vector<Words> item;
    if (token == "[" || token == "{") item = group(tokens, at, token == "[");
    else item = {{token}};
    std::vector<Words> next;
    // Joins each command line so far with each alternative of the new item. For "a [b] {c | d}"
    // the list grows from 1 to 2 to 4: a c, a d, a b c, a b d. Each further independent [option]
    // doubles it, so ten of them make 1024 lines to parse.
    for (const Words& a : ways)
      for (const Words& b : item) {
        Words both = a;
        both.insert(both.end(), b.begin(), b.end());
        next.push_back(std::move(both));
      }
    ways = std::move(next);
  }
  closed = true;
  return ways;
}

// Splits at spaces and makes each bracket and bar a token of its own, even without spaces around
// it: "[--scale N]" gives "[", "--scale", "N" and "]".
std::vector<std::string> tokens(std::string_view line) {
  std::vector<std::string> out;
  for (const char c : line) {
    // The empty string pushed after the sign receives the characters that follow, so they are not
    // added to the sign.
    if (c == '[' || c == ']' || c == '{' || c == '}' || c == '|') out.emplace_back(1, c), out.emplace_back();
    else if (c == ' ') out.emplace_back();
    else {
      // Only needed for a line's first character, when there is no string to add to yet.
      if (out.empty()) out.emplace_back();
      out.back() += c;
    }
  }
  // Neighbouring separators leave empty strings behind, which would otherwise turn into empty
  // arguments.
  std::erase(out, std::string());
  return out;
}

// A value each option takes, for the value names the table uses.
std::string sampleValue(const std::string& option, const std::string& valueName) {
  // A match on the option's own name is tried before the general value names, so --screenshot gets
  // end.png whatever its value is called.
  if (option == "--video") return "run.gif";
  if (option == "--screenshot") return "end.png";
  if (option == "--config") return "settings.toml";
  if (valueName == "FILE.wav") return "run.wav";
  if (valueName == "FILE") return "game.keys";
  if (valueName == "UNITS") return "1000";
  // 2 lies within each of the whole-number ranges the parser's messages give: 1 to 16, 1 to 8 and
  // 1 to 50.
  if (valueName == "N") return "2";
  // What remains are options with a fixed list of values, from which the last is taken.
  for (const OptionDoc& o : optionTable())
    if (o.name == option && !optionValues(o.id).empty()) return std::string(optionValues(o.id).back());
  // Reached when the table uses a value name that has no line here; the "?" then shows in the
  // failure text.
  return "?";
}

// Works in both directions: each command line the synopsis allows must be taken by the parser, and
// each option and value name in the table must appear in some synopsis line.
TEST(OptionTable, EveryCommandLineTheSynopsisAllowsIsTaken) {
  std::set<std::string> shown;
  for (const std::string_view line : synopsisLines()) {
    SCOPED_TRACE(line);
    std::size_t at = 0;
    bool closed = false;
    const std::vector<Words> ways = expand(tokens(line), at, closed);
    // A single way would mean that the line offered no choice, or that its brackets were not
    // recognised.
    EXPECT_GT(ways.size(), 1u);
    for (const Words& way : ways) {
      Words args;
      std::string text;
      // The first word is passed on as it is, which also keeps way[i - 1] inside the list.
      for (std::size_t i = 0; i < way.size(); ++i) {
        // Recorded before a value takes the word's place, because the last loop looks for value
        // names such as UNITS too.
        shown.insert(way[i]);
        // A value's name follows its option; the parser gets a value it takes.
        if (way[i].starts_with('-') || i == 0) args.push_back(way[i]);
        else args.push_back(sampleValue(way[i - 1], way[i]));
        text += " " + args.back();
      }
      EXPECT_EQ(parseCommandLine(args).error, "") << "ramp-rider" << text;
    }
  }
  for (const OptionDoc& o : optionTable()) {
    EXPECT_TRUE(shown.contains(std::string(o.name))) << o.name << " is in no synopsis line";
    if (!o.valueName.empty()) {
      EXPECT_TRUE(shown.contains(std::string(o.valueName))) << o.valueName;
    }
  }
}

// The fixed lists the completion offers are the ones the parser takes.
TEST(OptionTable, EveryOfferedValueIsTaken) {
  for (const OptionId id : {OptionId::colours, OptionId::speed}) {
    const OptionDoc& o = optionDoc(id);
    ASSERT_FALSE(optionValues(id).empty()) << o.name;
    // --speed is refused unless something is replayed or the demo runs, and with no mode option
    // --colours is taken too, so this beginning suits both.
    std::vector<std::string> args{"--replay", "r.keys"};
    for (const std::string_view value : optionValues(id)) {
      // Goes back to the two words of --replay; without it the second value would be refused
      // because its option is given twice.
      args.resize(2);
      args.push_back(std::string(o.name));
      args.push_back(std::string(value));
      EXPECT_EQ(parseCommandLine(args).error, "") << o.name << " " << value;
    }
  }
  EXPECT_TRUE(takesFile(optionDoc(OptionId::audio)));
  EXPECT_TRUE(takesFile(optionDoc(OptionId::config)));
  // The value of --scale is a number, so it must not count as a file name.
  EXPECT_FALSE(takesFile(optionDoc(OptionId::scale)));
}

}  // namespace
}  // namespace rr
