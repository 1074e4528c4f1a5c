/*
 * Keeps the command-line options in one constexpr table and writes from it the help, the usage
 * line, the manual page and the wording of refused values. An entry's text goes through helpLine,
 * which adds its modes and fills its placeholders; then appendEntry wraps it for a terminal or
 * roff escapes it for the manual page. Keys, exit statuses, ending signals and refused terminal
 * types have tables of their own that pass through the same two writers. Nothing here changes
 * after it is built: the spans handed out point at constants or at function statics made on the
 * first call, so callers may keep them.
 */
#include "app/option_table.h"

#include <signal.h>

#include <array>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "machine/key_names.h"
#include "sys/stop_signals.h"

#include "machine/monitor_colours.h"

#include "machine/clock.h"
#include "machine/virtual_clock.h"
#include "media/export/export_request.h"
#include "run/input_bindings.h"
#include "run/run_options.h"
#include "run/speeds.h"

namespace rr {
namespace {

using G = OptionGroup;

// The order here is the order of the entries in --help and the manual page, of the modes in the
// usage line and of the names in settingNamesText(). Some fields do more than document: low and
// high are the limits wholeNumberIn enforces, a non-empty setting makes the entry findable by
// settingNamed, and valueName is tested by takesFile and rangeProblem. Help texts end without a
// full stop, because writeManPage adds one.
constexpr std::array kOptions{
    OptionDoc{.id = OptionId::window, .group = G::mode, .name = "--window", .help = "play in a window with sound",
              .modes = inWindow, .mode = RunOptions::Mode::window},
    OptionDoc{.id = OptionId::terminal, .group = G::mode, .name = "--terminal",
              .help = "play in this terminal, drawn with Unicode characters",
              .more = "It needs at least 80 x 24 characters. Half blocks show every pixel from 320 x 100, braille "
                      "from 160 x 50 (sextants from 160 x 67 in kitty, foot and WezTerm); a smaller terminal gets "
                      "braille with fewer dots, each lit where any of its pixels is, and the game's text in letters. "
                      "ASCII where the locale is not UTF-8. The colours follow TERM and COLORTERM: 24-bit where the "
                      "terminal says it has it, else 256 or 16 colours.",
              .modes = inTerminal, .mode = RunOptions::Mode::terminal},
    OptionDoc{.id = OptionId::headless, .group = G::mode, .name = "--headless",
              .help = "run without display or sound on a virtual clock",
              .more = "Time passes only when the game waits, so a whole game takes a moment. "
                      "The same key script always gives the same trace, byte for byte.",
              .modes = inHeadless, .mode = RunOptions::Mode::headless},
    OptionDoc{.id = OptionId::keys, .group = G::option, .name = "--keys", .valueName = "FILE",
              .help = "the key script to play (- for standard input)",
              .more = "One key a line: the time in tone units, then the key's name.",
              .modes = inHeadless, .elsewhere = "use --replay to play a script back", .neededInMode = true},
    OptionDoc{.id = OptionId::stopAt, .group = G::option, .name = "--stop-at", .valueName = "UNITS",
              .help = "end the run when this many tone units have passed",
              .more = "A tone unit is 2048 / 1193180 s.", .modes = inHeadless, .low = 0, .high = kMaxToneUnits},
    OptionDoc{.id = OptionId::trace, .group = G::option, .name = "--trace", .valueName = "FILE",
              .help = "write one line per service call to FILE (- for standard output)"},
    OptionDoc{.id = OptionId::screenshot, .group = G::option, .name = "--screenshot", .valueName = "FILE",
              .help = "write the last picture as a PNG when the run ends"},
    OptionDoc{.id = OptionId::record, .group = G::option, .name = "--record", .valueName = "FILE",
              .help = "write the game as played as a key script",
              .more = "Replaying it with --replay or --keys gives the same game. Through a take-over it holds the "
                      "replay's or the demo's keys up to there and the player's after."},
    OptionDoc{.id = OptionId::replay, .group = G::option, .name = "--replay", .valueName = "FILE",
              .help = "play a key script back in real time",
              .more = "Only the break key and closing count while it plays, and Enter (take_over), which hands "
                      "the game to the player there.", .modes = inRealtime,
              .elsewhere = "use --keys with --headless"},
    OptionDoc{.id = OptionId::demo, .group = G::option, .name = "--demo", .help = "watch the game play itself to the win"},
    OptionDoc{.id = OptionId::video, .group = G::option, .name = "--video", .valueName = "FILE",
              .help = "write the run as a video: .mp4, .mkv or .gif by the name's ending",
              .more = ".mp4: H.264 and AAC, 1600 x 1200 with sharp pixels, for sharing. .mkv: lossless at 320 x 200 "
                      "with 5:6 pixels and the exact samples, for keeping. .gif: the four colours at 640 x 400, no "
                      "sound. Frames show the picture at each moment of the game's clock, 60 a second (.gif 30). "
                      ".mp4 and .mkv need the ffmpeg program.",
              .modes = inHeadless},
    OptionDoc{.id = OptionId::audio, .group = G::option, .name = "--audio", .valueName = "FILE.wav",
              .help = "write the run's sound as a WAV file (32-bit float samples)", .modes = inHeadless},
    OptionDoc{.id = OptionId::videoScale, .group = G::option, .name = "--video-scale", .valueName = "N",
              .help = "a .gif video's pixels a raster pixel, {range} (default 2: 640 x 400)", .modes = inHeadless,
              .low = 1, .high = kGifMaxScale},
    OptionDoc{.id = OptionId::videoFps, .group = G::option, .name = "--video-fps", .valueName = "N",
              .help = "a .gif video's frames a second, {range} (default 30)", .modes = inHeadless, .low = 1,
              .high = kGifMaxFps},
    OptionDoc{.id = OptionId::videoFrom, .group = G::option, .name = "--video-from", .valueName = "UNITS",
              .help = "start the video and the sound this many tone units into the run", .modes = inHeadless,
              .low = 0, .high = kMaxToneUnits},
    OptionDoc{.id = OptionId::mute, .group = G::option, .name = "--mute", .help = "no sound (the timing stays the same)",
              .modes = inRealtime, .setting = "mute"},
    OptionDoc{.id = OptionId::fullscreen, .group = G::option, .name = "--fullscreen",
              .help = "start in borderless full screen", .modes = inWindow,
              .setting = "fullscreen"},
    OptionDoc{.id = OptionId::scale, .group = G::option, .name = "--scale", .valueName = "N",
              .help = "start with a window N times the picture ({range})",
              .more = "Without it the window takes the largest whole multiple that fits the display.",
              .modes = inWindow, .low = 1, .high = Presentation::kMaxScale, .setting = "scale",
              .unset = "the largest that fits the display"},
    OptionDoc{.id = OptionId::squarePixels, .group = G::option, .name = "--square-pixels",
              .help = "show square pixels (8:5) instead of the original 4:3 picture", .modes = inWindow,
              .setting = "square_pixels"},
    OptionDoc{.id = OptionId::integerScale, .group = G::option, .name = "--integer-scale",
              .help = "repeat each pixel a whole number of times, sharp, keeping the shape as near 4:3 as whole "
                      "numbers allow",
              .more = "Columns and rows get their own factors: 4 x 5 on a 1920 x 1080 screen; in the 960 x 720 "
                      "window 3 x 3, the nearest shape that fits.",
              .modes = inWindow, .setting = "integer_scale"},
    OptionDoc{.id = OptionId::colours, .group = G::option, .name = "--colours", .valueName = "NAME",
              .help = "the monitor: {choices} (the first, the default, shows the four colours; the monochrome "
                      "others show them as four shades)",
              .more = "Screenshots and the trace keep the game's own colours.", .modes = inRealtime,
              .setting = "colours"},
    OptionDoc{.id = OptionId::scanlines, .group = G::option, .name = "--scanlines",
              .help = "darken every other line of the picture, like a monitor's scan lines", .modes = inWindow,
              .setting = "scanlines"},
    OptionDoc{.id = OptionId::speed, .group = G::option, .name = "--speed", .valueName = "X",
              .help = "play a replay or the demo X times as fast:",
              .more = "The game's own timing is unchanged; only its clock follows the wall clock faster or slower. "
                      "The sound is off away from 1.",
              .modes = inRealtime},
    OptionDoc{.id = OptionId::noPauseOnFocusLoss, .group = G::option, .name = "--no-pause-on-focus-loss",
              .help = "keep playing when the window loses the focus (a replay and the demo always do)",
              .modes = inWindow, .setting = "pause_on_focus_loss", .settingNegates = true},
    OptionDoc{.id = OptionId::config, .group = G::option, .name = "--config", .valueName = "FILE",
              .help = "read the settings from FILE instead of ramp-rider.toml in $XDG_CONFIG_HOME "
                      "(default ~/.config)",
              .more = "The settings file keeps {settings}, and the [keys] and [buttons] of {actions}; a bound list "
                      "is the whole set for its action, and one key does one thing. The command line overrides it; "
                      "--print-config shows the form."},
    OptionDoc{.id = OptionId::printConfig, .group = G::information, .name = "--print-config",
              .help = "write the settings in effect (the file's and the command line's) as a settings file and "
                      "leave"},
    OptionDoc{.id = OptionId::share, .group = G::information, .name = "--share", .valueName = "FILE.keys",
              .help = "print the page's address that replays the run of FILE.keys, index.html#run=CODE, and leave",
              .more = "The code is short (a winning game's link is a few hundred characters) and carries a version "
                      "and a check: the page refuses a damaged or foreign link by name and runs nothing. A malformed "
                      "script is refused with its line, as --keys does."},
    OptionDoc{.id = OptionId::pageUrl, .group = G::option, .name = "--page-url", .valueName = "URL",
              .help = "with --share: the address of the page where it is served (page_url in the settings)",
              .more = "An address ending in / gets index.html.", .setting = "page_url",
              .unset = "--share prints index.html#run=...", .check = pageUrlProblem},
    OptionDoc{.id = OptionId::help, .group = G::information, .name = "--help", .shortName = "-h",
              .help = "show this help and leave"},
    OptionDoc{.id = OptionId::version, .group = G::information, .name = "--version",
              .help = "show the version and leave"},
};

// Each pair is listed once, in either order; writeManPage looks at both sides, so --demo is
// printed as not going with --keys and with --replay, and each of those as not going with --demo.
constexpr std::array kConflicts{
    OptionConflict{OptionId::keys, OptionId::demo},
    OptionConflict{OptionId::replay, OptionId::demo},
};

// The signals that end a run in order (sys/stop_signals.h; a test holds the two together).
struct SignalName {
  // The exit status is 128 plus this number, so SIGINT, 2, is reported as 130.
  int number;
  std::string_view name;
};
#if defined(_WIN32)
// Windows' C library names only SIGINT and SIGTERM of them: the help gives
// the Linux numbers (Windows' console events end a run as SIGINT and SIGHUP do).
constexpr int SIGQUIT = 3, SIGUSR1 = 10, SIGUSR2 = 12;
#endif
// The order is that of the exit status text and of endingSignals().
constexpr std::array kEndingSignals{SignalName{posix::kHangUp, "SIGHUP"},   SignalName{SIGINT, "SIGINT"},
                                    SignalName{SIGQUIT, "SIGQUIT"}, SignalName{SIGUSR1, "SIGUSR1"},
                                    SignalName{SIGUSR2, "SIGUSR2"}, SignalName{SIGTERM, "SIGTERM"}};

// The speeds a replay or the demo runs at, named as --speed takes them.
std::span<const std::string_view> speedValueNames() {
  // These strings own the text that the views below point at, so they must be static: views of a
  // local array would dangle as soon as the function returned.
  static const auto names = [] {
    std::array<std::string, kSpeeds.size()> texts;
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) texts[i] = speedName(kSpeeds[i]);
    return texts;
  }();
  // Built after names, and from names in its final place: short strings keep their characters
  // inside the object, so views taken before a move of the array would point at the old one.
  static const auto views = [] {
    std::array<std::string_view, kSpeeds.size()> list;
    for (std::size_t i = 0; i < kSpeeds.size(); ++i) list[i] = names[i];
    return list;
  }();
  return views;
}

// Terminals that cannot move the cursor; an unset TERM is refused too.
constexpr std::array<std::string_view, 3> kRefusedTerms{"", "dumb", "unknown"};

// Written by hand, not derived from kOptions, so a new option has to be added here too. synopsis()
// splits a line at single spaces and takes brackets off the ends of words only, so a lone | needs
// a space on both sides. Adjacent literals are joined: each piece that continues on the next
// source line ends with a space, and a comma lost between two entries would merge them and leave
// the fifth one empty without a compile error.
constexpr std::array<std::string_view, 5> kSynopsis{
    "[--window] [--replay FILE [--speed X] | --demo [--speed X]] [--record FILE] [--trace FILE] "
    "[--screenshot FILE] [--mute] [--fullscreen] [--scale N] [--square-pixels] [--integer-scale] "
    "[--colours NAME] [--scanlines] [--no-pause-on-focus-loss] [--config FILE]",
    "--terminal [--replay FILE [--speed X] | --demo [--speed X]] [--record FILE] [--trace FILE] "
    "[--screenshot FILE] [--mute] [--colours NAME] [--config FILE]",
    "--headless {--keys FILE | --demo} [--stop-at UNITS] [--trace FILE] [--screenshot FILE] [--record FILE] "
    "[{--video FILE [--video-scale N] [--video-fps N] [--audio FILE.wav] | --audio FILE.wav} "
    "[--video-from UNITS]] [--config FILE]",
    "--share FILE.keys [--page-url URL] [--config FILE]",
    "{-h | --help | --version | --print-config [--config FILE]}",
};

// A function and not a constexpr table because the last row holds text put together at run time
// from the signal table.
std::span<const StatusDoc> makeStatuses() {
  // Declared before the rows that use it, and static like them, so the last row may refer to it
  // for as long as the rows live.
  static const std::string signals =
      "after signal N (" + endingSignalsText() + "), the terminal restored and the outputs written";
  static const std::array statuses{
      StatusDoc{"0", "after the win, the break key, closing the window or the end of the run's time"},
      StatusDoc{"1", "after a fatal error in the game (the report reads \"Illegal function call\" or \"Overflow\")"},
      StatusDoc{"2", "for a bad command line, key script or output place, a terminal that cannot show the game, "
                     "or an output that could not be written"},
      StatusDoc{"128+N", signals},
  };
  // The span points into the static array, so it stays valid after the return.
  return statuses;
}

// Kept in lower case and without a full stop: the help puts the game's name before it and a stop
// after it, while the manual page's NAME line takes it bare.
constexpr std::string_view kSummary = "set the throttle, take off from the ramp and jump a growing row of buses";
// A clause to be set inside other text, in brackets after "Modes" in the help and after a
// semicolon in the manual page, so it has neither a capital nor a full stop.
constexpr std::string_view kDefaultMode = "the default is a window, or the terminal when no display is available";
// How a value is given, for --help and the manual page alike.
constexpr std::string_view kValues =
    "An option's value is the next word, or joined to its name with = as GNU programs take it "
    "(--scale=3, --video=run.mp4); a switch without a value refuses one.";

// The plain form of an option as the user types it, such as "-h, --help" or "--keys FILE";
// roffLabel builds the same form with fonts, so a change to one belongs in the other.
std::string label(const OptionDoc& o) {
  std::string text(o.shortName);
  if (!text.empty()) text += ", ";
  text += o.name;
  // The comma operator puts both appends under the one if; a semicolon in its place would add the
  // value name's text outside the condition.
  if (!o.valueName.empty()) text += ' ', text += o.valueName;
  return text;
}

// A fragment for helpLine to put in brackets. Minutes are rounded to the nearest: with a tone unit
// of 2048 / 1193180 s, 35000 units are about 60.07 s and read as 1, and less than half a minute
// would read as 0.
std::string stopAtDefault() {
  const long minutes = std::lround(static_cast<double>(defaultStopAt()) * kUnitSeconds / 60);
  return "default " + std::to_string(defaultStopAt()) + ", about " + std::to_string(minutes) + " minutes";
}

// A help text with its "{range}", "{settings}", "{actions}" and "{choices}" filled in from the tables.
std::string expanded(std::string text, const OptionDoc& o) {
  // All four fills are worked out on each call, whether or not the text has a place for them; for
  // an option without limits or choices the unused fill is simply dropped. Limits of 1 and 8 would
  // give "1 to 8".
  std::string actions;
  for (const Action a : kActions) actions += (actions.empty() ? "" : ", ") + std::string(actionName(a));
  const std::pair<std::string_view, std::string> fills[] = {
      {"{range}", std::to_string(o.low) + " to " + std::to_string(o.high)},
      {"{settings}", settingNamesText()},
      {"{actions}", actions},
      {"{choices}", choicesText(o.id)},
  };
  // Only the first place of each field is filled, so a text may name a field once; a second
  // {range} would be printed as it stands.
  for (const auto& [field, fill] : fills)
    if (const auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), fill);
  return text;
}

// The help line of an option: where it applies, what it does, its default.
std::string helpLine(const OptionDoc& o) {
  std::string text;
  // Only plain options get the prefix, so --keys begins with "headless: ". The mode switches also
  // carry a modes value, but "window: play in a window" would say the same thing twice.
  if (o.group == G::option && o.modes != inEveryMode) text = modeNames(o.modes) + ": ";
  text += o.help;
  text = expanded(text, o);
  // The default comes from the virtual clock's constant, so it is added here and not written into
  // the table, where it could fall out of step.
  if (o.id == OptionId::stopAt) text += " (" + stopAtDefault() + ")";
  // The --speed text in the table ends with a colon that this list completes.
  if (o.id == OptionId::speed) text += " " + speedChoices();
  return text;
}

// Wraps `text` to `width` columns, continuation lines indented by `indent`.
void appendWrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t width) {
  // The caller must already have brought the line to column indent; nothing is written for the
  // first line's indentation. With indent 22 and width 79 that leaves 57 characters a line.
  std::size_t column = indent;
  bool first = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    // The last word needs its own case: npos + 1 wraps to 0, so substr would return the whole text
    // again and the loop would never end.
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // The 1 is the space before the word: at column 70 a word of 8 letters ends at 79 and stays,
    // one of 9 moves down. The first word is exempt, so an overlong one does not leave an empty
    // line, and words are never split.
    if (!first && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
  }
  // Each call ends its line, even for an empty text, so callers add a newline only where they want
  // a blank line.
  out += '\n';
}

void appendEntry(std::string& out, std::string_view left, std::string_view text) {
  // The column where the descriptions start; it is also the indent of their continuation lines.
  constexpr std::size_t kColumn = 22;
  out += "  ";
  out += left;
  // A left part of up to 18 characters shares the line and keeps at least two spaces before the
  // text: "--video-from UNITS" has 18 and gets 22 - 2 - 18 = 2. From 19 on, as with
  // --no-pause-on-focus-loss, the text starts on the next line at the same column.
  if (left.size() + 2 < kColumn - 1) out.append(kColumn - 2 - left.size(), ' ');
  else out += "\n" + std::string(kColumn, ' ');
  appendWrapped(out, text, kColumn, 79);
}

// Roff text: backslashes doubled, hyphens made real minus signs (options are
// typed with them), and a line never starting with a control character.
std::string roff(std::string_view text) {
  // Expects a text of one line, since only its very first character is checked for a control
  // character. Requests such as .TP must not pass through here, or they would be printed as text.
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // The zero-width \& keeps the dot from being the first thing on the line. The longer text of
  // --video begins with ".mp4", which roff would otherwise read as a request and drop from the
  // page.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The text is escaped here, so callers pass it raw; escaping it before would double the
// backslashes. "-h" becomes \fB\-h\fR, and the closing \fR always goes back to roman, so these
// calls do not nest.
std::string bold(std::string_view text) { return "\\fB" + roff(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + roff(text) + "\\fR"; }

std::string roffLabel(const OptionDoc& o) {
  std::string text;
  if (!o.shortName.empty()) text = bold(o.shortName) + ", ";
  text += bold(o.name);
  if (!o.valueName.empty()) text += " " + italic(o.valueName);
  return text;
}

// A synopsis line in roff: option names bold, value names italic.
std::string synopsis(std::string_view line) {
  // Each form starts with the program's name on a .B line of its own, and the .br at the end keeps
  // the next form from being filled onto the same line.
  std::string out = ".B ramp\\-rider\n";
  bool first = true;
  while (!line.empty()) {
    const std::size_t space = line.find(' ');
    std::string_view word = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    if (!first) out += ' ';
    first = false;
    // Peels the brackets off both ends so that they stay in roman: "[{--video" gives "[{" and a
    // bold name, "UNITS]]" an italic name and "]]". The bounds test between open and close stops a
    // word made only of brackets from being counted twice.
    std::size_t open = 0, close = word.size();
    while (open < close && (word[open] == '[' || word[open] == '{')) ++open;
    while (close > open && (word[close - 1] == ']' || word[close - 1] == '}')) --close;
    const std::string_view name = word.substr(open, close - open);
    out += std::string(word.substr(0, open));
    // The bar between alternatives would otherwise count as a value name and be set in italics.
    if (name == "|") out += "|";
    else out += name.starts_with('-') ? bold(name) : italic(name);
    out += std::string(word.substr(close));
  }
  return out + "\n.br\n";
}

}  // namespace

std::span<const OptionDoc> optionTable() { return kOptions; }

// Empty for whatever is not entirely a number within low and high, both included; rangeProblem
// then words the reason. The caller gets no hint which test failed.
std::optional<std::int64_t> wholeNumberIn(const OptionDoc& option, const std::string& value) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the first character it cannot use, so the end must be compared too, or
  // "3x" would pass as 3. It takes a minus sign but no plus and no leading space, and a number too
  // large for 64 bits comes back as an error.
  if (value.empty() || error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  // A negative number parses, and is refused here: -1 for --stop-at is below its low of 0.
  if (number < option.low || number > option.high) return std::nullopt;
  return number;
}

// Answers the first problem found, or an empty text for an address that may be used. Only
// characters are looked at, not a scheme or a host, so a relative address passes.
std::string pageUrlProblem(const std::string& url) {
  if (url.empty()) return "the address is empty";
  for (const char c : url) {
    // The two comparisons together hold for either kind of char: bytes from 128 up are negative
    // where char is signed and fall to the first test, and reach the second where it is unsigned.
    // 127 is the delete character.
    if (c <= ' ' || c >= 127) return "the address has a space or a control character in it (write it %-encoded)";
    if (c == '#') return "the address has a '#' in it (the link adds its own #run=)";
    if (c == '"' || c == '\\') return std::string("the address has a '") + c + "' in it (write it %-encoded)";
  }
  return {};
}

// Meant for a value that wholeNumberIn has refused; it does not test the limits again, so for a
// good value its text would be untrue.
std::string rangeProblem(const OptionDoc& option, const std::string& value) {
  const bool units = option.valueName == "UNITS";
  // The options measured in UNITS have a low of 0, so a value of digits alone can only have been
  // refused for being too large. An empty value does not count as digits and gets the "not a whole
  // number" text.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  if (units && digits)  // a whole number, only too large
    return "'" + value + "' is above the limit of " + std::to_string(option.high) + " tone units";
  if (units) return "'" + value + "' is not a whole number of tone units";
  return "'" + value + "' is not a whole number from " + std::to_string(option.low) + " to " +
         std::to_string(option.high);
}

std::string choicesText(OptionId id) {
  const std::span<const std::string_view> values = optionValues(id);
  std::string choices;
  // The last value is joined with "or" and the ones before it with commas: three read "a, b or c",
  // two "a or b". One value stands alone, as the first-place test comes first, and an option
  // without a list gives an empty text.
  for (std::size_t i = 0; i < values.size(); ++i)
    choices += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + std::string(values[i]);
  return choices;
}

std::string choiceProblem(OptionId id, const std::string& value) { return "'" + value + "' is not " + choicesText(id); }

// Finds the entry behind a key of the settings file, or null for an unknown one. The pointer is
// into the constant table, so it is never freed and does not expire.
const OptionDoc* settingNamed(std::string_view name) {
  // Entries without a setting are passed over, or an empty name would match the first of them,
  // --window.
  for (const OptionDoc& o : kOptions)
    if (!o.setting.empty() && o.setting == name) return &o;
  return nullptr;
}

// In table order, from mute to page_url; this fills {settings} in the text of --config, so a new
// setting is listed there without further work.
std::string settingNamesText() {
  std::string text;
  for (const OptionDoc& o : kOptions)
    if (!o.setting.empty()) text += (text.empty() ? "" : ", ") + std::string(o.setting);
  return text;
}
std::span<const OptionConflict> optionConflicts() { return kConflicts; }
// Builds the rows anew on each call: the fixed keys first, then one row for each action of
// kActionTable, then the gamepad and the key names.
std::vector<KeyDoc> keyTable() {
  // One joiner serves keys and buttons, with the labelling function passed in. Empty names are
  // skipped before the comma is added, so unused places in a row leave no stray separators.
  const auto joined = [](std::span<const std::string_view> names, std::string (*label)(std::string_view)) {
    std::string text;
    for (const std::string_view name : names)
      if (!name.empty()) text += (text.empty() ? "" : ", ") + label(name);
    return text;
  };
  std::vector<KeyDoc> rows{
      {"any key", "leaves each of the two title screens"},
      {"Ctrl+C, Ctrl+Break",
       "the break key: ends the game (three presses within a second leave at once, also from a title screen)"},
  };
  // Gathers the buttons of all the actions while the loop adds their key rows, which is why the
  // gamepad row can only be added after the loop.
  std::string pad = "A or Start: a key for the title screens; Back and Start together, or Guide: the break key";
  for (const ActionRow& a : kActionTable) {
    const std::string when = a.when == ActsWhen::watching ? "during --replay and --demo: " : "";
    rows.push_back({joined(a.keys, keyLabel), when + std::string(a.help)});
    // An action without a button adds nothing here but still has its key row. The "watching, "
    // mark follows the same test as the longer prefix of that row.
    if (const std::string buttons = joined(a.buttons, buttonLabel); !buttons.empty())
      pad += "; " + buttons + ": " + (when.empty() ? "" : "watching, ") + actionLabel(a.action);
  }
  rows.push_back({"gamepad", pad + " (window, page)"});
  rows.push_back({"key names", "a character (lower case), or " + keyNamesText() +
                                   "; ctrl+, alt+ and shift+ before it in the settings"});
  return rows;
}

std::string keyTableMarkdown() {
  std::string out = "| key | does |\n|---|---|\n";
  for (const KeyDoc& k : keyTable()) {
    // Compares with the literal text of the last row in keyTable(), so the two must be changed
    // together.
    if (k.keys == "key names") continue;  // the README lists them with the settings
    // The texts are written into the cells as they stand, so they must hold no | of their own,
    // which would start another column.
    out += "| " + k.keys + " | " + k.does + " |\n";
  }
  return out;
}
std::span<const StatusDoc> statusTable() { return makeStatuses(); }

// An empty span means that the option has no fixed list of values. An option that gains one needs
// a case here before {choices} in its help or choiceProblem can name them.
std::span<const std::string_view> optionValues(OptionId id) {
  switch (id) {
    case OptionId::colours: return monitorNames();
    case OptionId::speed: return speedValueNames();
    default: return {};
  }
}

// Goes by the placeholder shown in the help: FILE, FILE.wav and FILE.keys all count. Renaming one
// in the table therefore changes what this answers, not just the help.
bool takesFile(const OptionDoc& option) { return option.valueName.starts_with("FILE"); }

std::span<const std::string_view> synopsisLines() { return kSynopsis; }

std::vector<int> endingSignals() {
  std::vector<int> numbers;
  for (const SignalName& s : kEndingSignals) numbers.push_back(s.number);
  return numbers;
}

// Gives the statuses as a shell reports them, 128 plus the signal's number: "SIGINT 130, SIGQUIT
// 131" from 2 and 3.
std::string endingSignalsText() {
  std::string text;
  for (const SignalName& s : kEndingSignals) {
    if (!text.empty()) text += ", ";
    text += std::string(s.name) + " " + std::to_string(128 + s.number);
  }
  return text;
}

std::span<const std::string_view> refusedTermValues() { return kRefusedTerms; }

// Gives: TERM unset, empty, or exactly "dumb" or "unknown".
std::string refusedTermsText() {
  // Names matched whole: no terminfo entry is looked up, so any other type is taken.
  std::string text = "TERM unset";
  // Quoted names are gathered apart from the sentence, so the empty entry becomes the word "empty"
  // ahead of them wherever it stands in the list.
  std::string names;
  for (const std::string_view term : kRefusedTerms) {
    if (term.empty()) text += ", empty";
    else names += (names.empty() ? "\"" : " or \"") + std::string(term) + "\"";
  }
  return text + ", or exactly " + names;
}

// For ids the program itself uses, not for user input: an id without an entry is a programming
// mistake, hence an exception and not a null result.
const OptionDoc& optionDoc(OptionId id) {
  for (const OptionDoc& o : kOptions)
    if (o.id == id) return o;
  throw std::logic_error("an option missing from the table");
}

// Names come out in the fixed order window, terminal, headless, whatever the mask; a mask of 0
// gives an empty text.
std::string modeNames(unsigned modes) {
  std::string text;
  const std::pair<unsigned, std::string_view> names[] = {
      {inWindow, "window"}, {inTerminal, "terminal"}, {inHeadless, "headless"}};
  for (const auto& [bit, name] : names) {
    if ((modes & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::int64_t defaultStopAt() { return VirtualClock::kDefaultStopAt; }

std::string usageLine() {
  std::string modes;
  for (const OptionDoc& mode : kOptions) {
    if (mode.group != G::mode) continue;
    if (!modes.empty()) modes += " | ";
    modes += mode.name;
    // An option a mode cannot do without is shown right after it, matched by an equal modes mask
    // and not by overlap. --keys and --headless are both inHeadless, which gives "[--window |
    // --terminal | --headless --keys FILE]".
    for (const OptionDoc& o : kOptions)
      if (o.neededInMode && o.modes == mode.modes) modes += " " + label(o);
  }
  return "usage: ramp-rider [" + modes + "] [options]";
}

std::string helpText() {
  std::string out;
  // Indent 0, because nothing stands on the line yet.
  appendWrapped(out, "RAMP-RIDER: " + std::string(kSummary) + ".", 0, 79);
  out += "\n" + usageLine() + "\n\nModes (" + std::string(kDefaultMode) + "):\n";
  for (const OptionDoc& o : kOptions)
    if (o.group == G::mode) appendEntry(out, label(o), helpLine(o));
  out += "\nOptions:\n";
  // Everything that is not a mode goes under this heading, including the information switches such
  // as --help and --version.
  for (const OptionDoc& o : kOptions)
    if (o.group != G::mode) appendEntry(out, label(o), helpLine(o));
  // These two spaces are the indent of 2 that the next call takes as already written.
  out += "\n  ";
  appendWrapped(out, kValues, 2, 79);
  out += "\nKeys:\n";
  for (const KeyDoc& k : keyTable()) appendEntry(out, k.keys, k.does);
  out += "\nExit status:\n";
  for (const StatusDoc& s : statusTable()) appendEntry(out, s.status, s.meaning);
  out += "\nEnvironment:\n";
  appendEntry(out, "TERM", "the terminal's type; " + refusedTermsText() +
                              " is refused (status 2); any other is drawn for as an ANSI terminal");
  return out;
}

// Writes without looking at the stream's state; the caller has to flush and test it afterwards.
// Requests are sent raw and only prose goes through roff, bold or italic, so a new text with a
// hyphen or backslash must take that way too.
void writeManPage(std::ostream& out, std::string_view version) {
  out << ".TH RAMP\\-RIDER 6 \"\" \"ramp\\-rider " << roff(version) << "\" \"Games\"\n";
  out << ".SH NAME\nramp\\-rider \\- " << roff(kSummary) << "\n";
  out << ".SH SYNOPSIS\n";
  for (const std::string_view line : kSynopsis) out << synopsis(line);
  out << ".SH DESCRIPTION\n"
      << roff("RAMP-RIDER is a small action game. You ride a motorbike along three roads stacked down the screen, "
              "set the throttle one notch at a time and take off from a ramp at a speed that carries you over a "
              "row of buses. Every good landing adds a bus; clear nine jumps and ride off the end of the road to win.")
      << "\n.PP\n"
      << roff("The game runs in a window with sound, in a terminal, or headless on a virtual clock for tests "
              "and scripted runs; " + std::string(kDefaultMode) + ".")
      << "\n.SH OPTIONS\n";
  // Unlike the help, this goes through the table once in its own order, without separate headings
  // for modes and options.
  for (const OptionDoc& o : kOptions) {
    // .TP takes the next line as the tag and what follows as the indented body, so the label must
    // fill exactly one line.
    out << ".TP\n" << roffLabel(o) << "\n" << roff(helpLine(o)) << ".";
    // The longer text appears only here, not in --help. It starts a new input line, so it relies
    // on roff() to guard a leading dot.
    if (!o.more.empty()) out << "\n" << roff(expanded(std::string(o.more), o));
    // Both sides of each pair are tested, so the exclusion is shown under either option though the
    // table holds it once.
    for (const OptionConflict& c : kConflicts) {
      if (c.a == o.id) out << "\nNot with " << bold(optionDoc(c.b).name) << ".";
      if (c.b == o.id) out << "\nNot with " << bold(optionDoc(c.a).name) << ".";
    }
    // Ends the entry's last line; without it the next .TP would be in the middle of a line and be
    // printed as text.
    out << "\n";
  }
  // .PP ends the run of tagged entries, so this paragraph returns to the normal margin and does
  // not read as part of the last option.
  out << ".PP\n"
      << roff("Each option may be given once. " + std::string(kValues) +
              " A next word that starts with - is taken for a forgotten value "
              "(write ./-name or --option=-name for such a file); - alone means standard input or output.")
      << "\n.SH KEYS\n";
  for (const KeyDoc& k : keyTable()) out << ".TP\n" << bold(k.keys) << "\n" << roff(k.does) << "\n";
  out << ".SH EXIT STATUS\n";
  for (const StatusDoc& s : statusTable()) out << ".TP\n" << bold(s.status) << "\n" << roff(s.meaning) << "\n";
  // This section and FILES are written by hand; only the refused terminal types come from a table,
  // so other changes to the environment or the file names must be made here as well.
  out << ".SH ENVIRONMENT\n"
      << ".TP\n" << bold("DISPLAY") << ", " << bold("WAYLAND_DISPLAY") << "\n"
      << roff("the display for the window; without one the game plays in the terminal.") << "\n"
      << ".TP\n" << bold("TERM") << ", " << bold("COLORTERM") << "\n"
      << roff("what the terminal can show: COLORTERM=truecolor or 24bit for 24-bit colour, a TERM naming "
              "256color for 256 colours, else 16 colours; " + refusedTermsText() + " is refused.")
      << "\n.SH FILES\n"
      << ".TP\n" << bold("ramp-rider-NNN.png") << "\n"
      << roff("screenshots taken with F12 or PrtSc in the window, numbered from 001 in the current folder.") << "\n"
      << ".TP\n" << bold("$XDG_CONFIG_HOME/ramp-rider.toml") << "\n"
      << roff("the settings file (~/.config/ramp-rider.toml when XDG_CONFIG_HOME is not set); a missing file "
              "is fine, a bad one is refused with its line and key.") << "\n";
}

}  // namespace rr
