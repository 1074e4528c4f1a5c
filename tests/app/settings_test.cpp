/*
 * Exercises the reading and writing of settings text against small inline files, checking both the
 * options that result and the exact error wording. Readers return an error string, where an empty
 * one means success, and fill the RunOptions passed by reference. Most tests judge a result by
 * turning options back into text with writeSettings, so reader and writer are checked together,
 * with direct field comparisons where text alone would not settle it. The file tests write to the
 * temporary folder and remove what they made, and the search for the default path runs on a
 * made-up environment.
 */
#include "app/settings.h"
#include "app/option_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace rr {
namespace {

TEST(SettingsFile, GoodFilesSetWhatTheyName) {
  const struct {
    const char* text;
    // Each function edits a fresh RunOptions, so a case states only what its text should change;
    // whatever it leaves alone must come out of the reader at its default.
    std::function<void(RunOptions&)> expected;  // applied to the defaults
  } cases[] = {
      {"", [](RunOptions&) {}},
      {"# nothing but a comment\n", [](RunOptions&) {}},
      {"scale = 3\nfullscreen = true\nsquare_pixels = true\ninteger_scale = true\nmute = true\n",
       [](RunOptions& o) { o.show.scale = 3, o.show.fullscreen = o.show.squarePixels = o.show.integerScale = o.show.mute = true; }},
      {"colours = \"amber\"\nscanlines = true\npause_on_focus_loss = false\n",
       [](RunOptions& o) { o.show.colours = Monitor::amber, o.show.scanlines = true, o.input.pauseOnFocusLoss = false; }},
      {"[keys]\nthrottle_up = [\"right\", \"kp6\"]\nmute = [\"alt+shift+m\"]\n",
       [](RunOptions& o) {
         // Assignment replaces the whole list: a binding in the file takes the place of the
         // shipped keys and does not add to them.
         o.input.bindings.keysFor(Action::throttleUp) = {"right", "kp6"};
         o.input.bindings.keysFor(Action::mute) = {"alt+shift+m"};
       }},
      {"[buttons]\npause = []\nscreenshot = [\"back\", \"x\"]\n",
       [](RunOptions& o) {
         // An empty list is a setting in its own right and leaves the action with no button.
         // Leaving the name out would keep the shipped ones.
         o.input.bindings.buttonsFor(Action::pause) = {};
         o.input.bindings.buttonsFor(Action::screenshot) = {"back", "x"};
       }},
      // A key moved from one action to another in the same file.
      {"[keys]\nthrottle_up = [\"p\"]\npause = [\"x\"]\n",
       [](RunOptions& o) {
         // While this line is being read, "p" still belongs to pause, which gives it up only on
         // the next line. Clashes therefore have to be judged on the finished bindings, not as
         // each line is met.
         o.input.bindings.keysFor(Action::throttleUp) = {"p"};
         o.input.bindings.keysFor(Action::pause) = {"x"};
       }},
      {"keys = { pause = [\"space\"] }\n", [](RunOptions& o) { o.input.bindings.keysFor(Action::pause) = {"space"}; }},
  };
  for (const auto& c : cases) {
    // Both are made anew for each case, so nothing one text sets can carry over into the next.
    RunOptions read, expected;
    c.expected(expected);
    EXPECT_EQ(readSettings(c.text, "rr.toml", read), "") << c.text;
    EXPECT_EQ(writeSettings(read), writeSettings(expected)) << c.text;
    EXPECT_EQ(read.show.scale, expected.show.scale) << c.text;  // not written when 0
  }
}

TEST(SettingsFile, BadFilesNameTheLineTheKeyAndTheReasonAndChangeNothing) {
  const struct {
    const char* text;
    // Compared as the beginning of the error only, so an entry may stop before a longer
    // explanation, such as the list of known settings that follows "not a setting".
    const char* message;
  } cases[] = {
      {"bogus = 1\n", "rr.toml:1: bogus: not a setting"},
      {"\n\nscale = \"big\"\n", "rr.toml:3: scale: is text, should be a whole number"},
      {"scale = 0\n", "rr.toml:1: scale: '0' is not a whole number from 1 to 16"},
      {"scale = 17\n", "rr.toml:1: scale: '17' is not a whole number from 1 to 16"},
      // Too large for the parser: still the range, not the parser's trouble.
      {"scale = 99999999999999999999999\n", "rr.toml:1: scale: '99999999999999999999999' is not a whole number from 1 to 16"},
      {"scale = -99999999999999999999999\n", "rr.toml:1: scale: '-99999999999999999999999' is not a whole number from 1 to 16"},
      // A byte-order mark is taken at the start of the file only.
      {"scale = 2\n\xEF\xBB\xBFmute = true\n", "rr.toml:2: a character outside ASCII (only a comment may hold one)"},
      {"scale = 2.5\n", "rr.toml:1: scale: is a number, should be a whole number"},
      {"fullscreen = 1\n", "rr.toml:1: fullscreen: is a whole number, should be true or false"},
      {"mute = true\ncolours = \"purple\"\n", "rr.toml:2: colours: 'purple' is not display, green, amber or white"},
      {"keys = 3\n", "rr.toml:1: keys: is a whole number, should be a table"},
      {"[keys]\njump = [\"6\"]\n", "rr.toml:2: keys.jump: not an action"},
      {"[keys]\nthrottle_up = \"6\"\n", "rr.toml:2: keys.throttle_up: is text, should be a list"},
      {"[keys]\nthrottle_up = [6]\n", "rr.toml:2: keys.throttle_up: holds a whole number, should hold only names"},
      {"[keys]\nfullscreen = [\"F11\"]\n", "rr.toml:2: keys.fullscreen: 'F11' is not a key name (key names are lower case)"},
      {"[keys]\nfullscreen = [\"hyper+x\"]\n", "rr.toml:2: keys.fullscreen: 'hyper+x' is not a key name"},
      {"[keys]\nfullscreen = [\"ctrl+\"]\n", "rr.toml:2: keys.fullscreen: 'ctrl+' is not a key name"},
      {"[keys]\npause = [\"pause\t\"]\n", "rr.toml:2: keys.pause: 'pause?' is not a key name"},
      {"[keys]\nmute = [\"ctrl+c\"]\n", "rr.toml:2: keys.mute: 'ctrl+c' is the break key and stays so"},
      {"[buttons]\npause = [\"guide\"]\n", "rr.toml:2: buttons.pause: 'guide' is the break button and stays so"},
      {"[buttons]\npause = [\"z\"]\n", "rr.toml:2: buttons.pause: 'z' is not a gamepad button"},
      // Characters outside ASCII only in comments: the parser is never shown
      // one where it could trip over it, in a string or out of one.
      {"# caf\xc3\xa9\nscale = 2 \xca\xa2(\n", "rr.toml:2: a character outside ASCII (only a comment may hold one)"},
      {"colours = \"\"\"\\\n\xc2\xa7\"\"\"\n", "rr.toml:2: a character outside ASCII (only a comment may hold one)"},
      {"s = '#'\n\xcc\xaa\n", "rr.toml:2: a character outside ASCII (only a comment may hold one)"},
      // One key, one action: the later line of the two is refused, and a key
      // taken from an action as it ships clashes until that action is rebound.
      {"[keys]\nmute = [\"x\"]\npause = [\"x\", \"p\"]\n", "rr.toml:3: keys.pause: 'x' is bound to mute too"},
      {"[keys]\npause = [\"x\"]\nmute = [\"f1\", \"x\"]\n", "rr.toml:3: keys.mute: 'x' is bound to pause too"},
      {"[keys]\nthrottle_up = [\"x\", \"4\"]\n", "rr.toml:2: keys.throttle_up: '4' is bound to throttle_down too"},
      {"[buttons]\nmute = [\"dpright\"]\n", "rr.toml:2: buttons.mute: 'dpright' is bound to throttle_up too"},
      // Lines the parser cannot read, said in the file's own terms.
      {"scale = 2\nscale = 3\n", "rr.toml:2: scale: is given twice (line 1 and here)"},
      {"[keys]\npause = [\"p\"]\npause = [\"x\"]\n", "rr.toml:3: keys.pause: is given twice (line 2 and here)"},
      {"[keys]\n[keys]\n", "rr.toml:2: keys: the table is given twice (line 1 and here)"},
      {"mute = \n", "rr.toml:1: mute: has no value after the ="},
      {"[window\n", "rr.toml:1: [window: the table's name needs its closing ]"},
      {"colours = amber\n", "rr.toml:1: colours: text goes in quotes (\"amber\")"},
      {"colours = \"amber\n", "rr.toml:1: colours: the text has no closing quote"},
      {"[keys]\npause = [\"p\"\n", "rr.toml:2: keys.pause: the list has no closing ] on its line"},
      {"fullscreen\n", "rr.toml:1: fullscreen: not a setting line (a line reads name = value)"},
      {"= 3\n", "rr.toml:1: (no name): a value needs a name before the ="},
  };
  for (const auto& c : cases) {
    RunOptions read;
    read.show.scale = 5;
    read.input.bindings.keysFor(Action::pause) = {"q"};
    const std::string before = writeSettings(read);
    const std::string error = readSettings(c.text, "rr.toml", read);
    // An error shorter than the message is returned whole by substr and then fails the comparison,
    // so a truncated error cannot pass.
    EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.text;
    EXPECT_GT(error.size(), std::string("rr.toml:1: ").size()) << c.text;  // a reason follows the place
    // The search is case-sensitive, so the file name "rr.toml" at the front of each error does not
    // set it off.
    EXPECT_EQ(error.find("TOML"), std::string::npos) << error;  // our words, not the parser's
    EXPECT_EQ(writeSettings(read), before) << c.text;
  }
}

// The settings are the option table's: each is named when a name is not
// one, and a file an editor on Windows wrote, with a byte-order mark, is read.
TEST(SettingsFile, TheSettingsAreTheOptionTables) {
  RunOptions read;
  // An unknown name is used here for its error text, which has to offer the settings that do
  // exist.
  const std::string error = readSettings("bogus = 1\n", "rr.toml", read);
  for (const OptionDoc& doc : optionTable())
    if (!doc.setting.empty()) {
      // The comma keeps a name from being matched by a longer one that merely begins with it. It
      // also means that the last name listed needs a comma after it.
      EXPECT_NE(error.find(std::string(doc.setting) + ","), std::string::npos) << error;
    }
  // The letter after \xBF must not be a hex digit, because C++ would take it into the escape. A
  // file starting with "scale" is fine here, while one starting with "colours" or "fullscreen"
  // would need the literal split in two.
  EXPECT_EQ(readSettings("\xEF\xBB\xBFscale = 3\nmute = true\n", "rr.toml", read), "");
  EXPECT_EQ(read.show.scale, 3);
  EXPECT_TRUE(read.show.mute);
  // --print-config writes every setting, the one left unset as a comment.
  const std::string written = writeSettings(RunOptions{});
  for (const OptionDoc& doc : optionTable())
    if (!doc.setting.empty()) {
      // Looking for the name and " = " accepts a commented-out line too, which is how an unset
      // setting appears.
      EXPECT_NE(written.find(std::string(doc.setting) + " = "), std::string::npos) << doc.setting;
    }
}

// A settings file past its limit is refused before it is read whole: a
// device that never ends ends at once.
TEST(SettingsFile, ALargeFileIsRefusedUnread) {
  const std::filesystem::path big = std::filesystem::temp_directory_path() / "rr-settings-big.toml";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is read. The comment line comes to kMaxSettingsBytes + 3 bytes: two in front, the
  // filler, and the newline.
  std::ofstream(big) << "# " << std::string(kMaxSettingsBytes, 'x') << "\n";
  RunOptions read;
  EXPECT_EQ(readSettingsFile(big, true, read), big.string() + ": larger than 64 KiB, too large for a settings file");
  std::filesystem::remove(big);
  // This device supplies zero bytes without end, so the call returns only if reading stops by
  // itself once past the limit.
  EXPECT_EQ(readSettingsFile("/dev/zero", true, read), "/dev/zero: larger than 64 KiB, too large for a settings file");
  const std::filesystem::path fits = std::filesystem::temp_directory_path() / "rr-settings-fits.toml";
  // Twelve bytes of text, the filler and a newline make kMaxSettingsBytes - 7, just inside the
  // limit. Lengthening the text before the filler by more than seven bytes would push the file
  // over.
  std::ofstream(fits) << "scale = 3 # " << std::string(kMaxSettingsBytes - 20, 'x') << "\n";
  EXPECT_EQ(readSettingsFile(fits, true, read), "");
  EXPECT_EQ(read.show.scale, 3);
  std::filesystem::remove(fits);
}

TEST(SettingsFile, WhatIsWrittenReadsBackToTheSameSettings) {
  RunOptions changed;
  changed.show.scale = 4;
  changed.show.fullscreen = changed.show.squarePixels = changed.show.mute = changed.show.scanlines = true;
  changed.input.pauseOnFocusLoss = false;
  changed.show.colours = Monitor::green;
  // The first two keys are a single quote mark and a single backslash, the characters that would
  // end or garble a quoted string if written as they are.
  changed.input.bindings.keysFor(Action::throttleUp) = {"\"", "\\", "ctrl+alt+shift+6"};  // quotes and backslashes escaped
  changed.input.bindings.buttonsFor(Action::mute) = {"b"};
  for (const RunOptions& options : {RunOptions{}, changed}) {
    const std::string text = writeSettings(options);
    RunOptions read;
    // Stops the test on failure, since the comparisons below mean nothing for options that were
    // not read.
    ASSERT_EQ(readSettings(text, "written", read), "") << text;
    EXPECT_EQ(writeSettings(read), text);
    // Equal texts show only that the writer agrees with itself; a value it left out would be
    // missing from both. Comparing the options directly closes that gap.
    EXPECT_EQ(read.input.bindings, options.input.bindings);
    EXPECT_EQ(read.show.scale, options.show.scale);
    EXPECT_EQ(read.show.colours, options.show.colours);
  }
}

TEST(SettingsFile, AMissingFileIsFineUnlessItWasAskedFor) {
  const auto dir = std::filesystem::temp_directory_path() / ("rr-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  RunOptions read;
  // The second argument says whether the file was asked for by name. When false, absence counts as
  // success and returns an empty error.
  EXPECT_EQ(readSettingsFile(dir / "absent.toml", false, read), "");
  EXPECT_EQ(readSettingsFile(dir / "absent.toml", true, read),
            (dir / "absent.toml").string() + ": cannot read the settings file: No such file or directory");
  std::ofstream(dir / "good.toml") << "colours = \"white\"\n";
  EXPECT_EQ(readSettingsFile(dir / "good.toml", true, read), "");
  EXPECT_EQ(read.show.colours, Monitor::white);
  std::ofstream(dir / "bad.toml") << "\ncolours = 3\n";
  EXPECT_EQ(readSettingsFile(dir / "bad.toml", false, read),
            (dir / "bad.toml").string() + ":2: colours: is a whole number, should be text");
  // A folder where the file should be is an error, not a missing file.
  EXPECT_NE(readSettingsFile(dir, false, read), "");
  std::filesystem::remove_all(dir);
}

TEST(SettingsFile, IsLookedForInTheXdgConfigurationFolder) {
  const struct {
    // The cases cover the order of choice: an absolute XDG_CONFIG_HOME wins, a relative or empty
    // one is passed over for .config under HOME, and with neither variable the path is empty.
    std::map<std::string, std::string> env;
    const char* path;
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, "/cfg/ramp-rider.toml"},
      {{{"HOME", "/home/u"}}, "/home/u/.config/ramp-rider.toml"},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.config/ramp-rider.toml"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/ramp-rider.toml"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // Stands in for getenv, giving null for an unset variable and "" for one set to nothing. The
    // return type is spelled out because nullptr and c_str() would otherwise deduce to different
    // types. The pointers stay valid because they point into the case's own map.
    const auto get = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(defaultSettingsPath(get).string(), c.path);
  }
}

}  // namespace
}  // namespace rr
