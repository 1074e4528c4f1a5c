#pragma once
// The command line described once: the parser reads its names from this
// table, and --help, the usage line and the manual page are written from it,
// so none of them can tell a different story.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_options.h"

namespace rr {

enum class OptionId {
  window, terminal, headless,
  keys, stopAt, trace, screenshot, record, replay, demo, mute,
  video, audio, videoScale, videoFps, videoFrom,
  fullscreen, scale, squarePixels, integerScale,
  colours, scanlines, speed, noPauseOnFocusLoss, config,
  printConfig, share, pageUrl, help, version,
};

// Where an option does something; a mode option names its own mode.
enum ModeBits : unsigned {
  inWindow = 1u << 0,
  inTerminal = 1u << 1,
  inHeadless = 1u << 2,
  inRealtime = inWindow | inTerminal,
  inEveryMode = inWindow | inTerminal | inHeadless,
};

enum class OptionGroup { mode, option, information };

struct OptionDoc {
  OptionId id;
  OptionGroup group;
  std::string_view name{};       // "--keys"
  std::string_view shortName{};  // "-h", or empty
  std::string_view valueName{};  // "FILE", or empty for a switch
  std::string_view help{};       // one line for --help
  std::string_view more{};       // the manual page's further sentences, or empty
  unsigned modes = inEveryMode;
  std::string_view elsewhere{};  // what to use instead outside its modes, or empty
  bool neededInMode = false;   // its mode cannot run without it (unless --demo)
  // A whole-number option's values, low to high (none when high < low); the
  // command line, the settings file and "{range}" in the help read them here.
  std::int64_t low = 0, high = -1;
  // Its name in the settings file ("scale"), or empty when the file has none.
  // `settingNegates`: the setting is the switch's opposite (pause_on_focus_loss).
  std::string_view setting{};
  bool settingNegates = false;
  std::string_view unset{};  // what a setting left out means, for the settings' writer
  RunOptions::Mode mode = RunOptions::Mode::automatic;  // a mode option: the mode it chooses
  std::string (*check)(const std::string&) = nullptr;   // a text value: why it is refused, or ""
};

// "'V' is not a whole number from 1 to 16" and the like, for a value of a
// whole-number option outside its range.
std::string rangeProblem(const OptionDoc& option, const std::string& value);
// Why `url` cannot be the page's address for --share's links (a space, a
// control character or a '#' in it), or "".
std::string pageUrlProblem(const std::string& url);
// Reads a whole-number option's value within its range.
std::optional<std::int64_t> wholeNumberIn(const OptionDoc& option, const std::string& value);

// Two options that cannot be used together.
struct OptionConflict {
  OptionId a, b;
};

// A line of the keys' help: the keys as the game ships them, what they do.
struct KeyDoc {
  std::string keys, does;
};

struct StatusDoc {
  std::string_view status, meaning;
};

std::span<const OptionDoc> optionTable();
// The values an option takes from a fixed list (--colours, --speed), as the
// completion offers them; empty for the others.
std::span<const std::string_view> optionValues(OptionId id);
// "display, green, amber or white": the values in optionValues.
std::string choicesText(OptionId id);
// "'V' is not display, green, amber or white": a value not in optionValues.
std::string choiceProblem(OptionId id, const std::string& value);
// The option that is the setting `name` in the settings file, or nullptr.
const OptionDoc* settingNamed(std::string_view name);
// "scale, fullscreen, ..., pause_on_focus_loss": the settings, in the table's order.
std::string settingNamesText();
// Whether the option's value is a file's name ("FILE", "FILE.wav").
bool takesFile(const OptionDoc& option);
// The manual page's synopsis, one line a way to run, in a small grammar:
// [optional], {one | of}, an option's name with its value's name after it.
// Every command line a line allows is one the parser takes (a test plays them all).
std::span<const std::string_view> synopsisLines();
// The signals that end a run with status 128 + N, as the documents list them.
std::vector<int> endingSignals();
// "SIGHUP 129, SIGINT 130, ..."
std::string endingSignalsText();
// The TERM values the terminal refuses (besides an unset TERM), "" for empty.
std::span<const std::string_view> refusedTermValues();
// 'TERM unset, empty, or exactly "dumb" or "unknown"'
std::string refusedTermsText();
std::span<const OptionConflict> optionConflicts();
// The keys for --help and the manual page: the title screens' key, the
// break key, every action of the action table with its keys, the pad's
// buttons, the key names.
std::vector<KeyDoc> keyTable();
// The README's key table, in Markdown, from the same rows.
std::string keyTableMarkdown();
std::span<const StatusDoc> statusTable();
const OptionDoc& optionDoc(OptionId id);
// The mode names where `modes` applies, as a player reads them ("the window and the terminal").
std::string modeNames(unsigned modes);

// The headless run's time limit when --stop-at is not given, in tone units.
std::int64_t defaultStopAt();

// "usage: ramp-rider [--window | --terminal | --headless --keys FILE] [options]"
std::string usageLine();
std::string helpText();
// The manual page, section 6, in roff.
void writeManPage(std::ostream& out, std::string_view version);

}  // namespace rr
