/*
 * Turns a list of argument words into a CommandLine. Each word is looked up in the option table,
 * its value is taken from after the '=' or from the next word, and store puts it into the run
 * options. How the options fit together is judged once the words have been read, because the mode
 * that decides it may come last. The helpers answer an error text, empty when all is well, and the
 * first error ends the reading.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "app/option_table.h"
#include "run/speeds.h"

namespace rr {
namespace {

// The test for an empty short name keeps an empty word from matching an option that has none.
const OptionDoc* findOption(const std::string& arg) {
  for (const OptionDoc& o : optionTable())
    if (arg == o.name || (!o.shortName.empty() && arg == o.shortName)) return &o;
  return nullptr;
}

// "-" alone is a value (standard input or output), and so is a negative
// number; anything else starting with "-" is an option where a value was due.
bool looksLikeOption(const std::string& value) {
  // So "-" and "-5" pass as values, while "-x" and "--5" do not. The cast is needed because
  // isdigit is undefined for a negative char.
  return value.size() > 1 && value[0] == '-' && !std::isdigit(static_cast<unsigned char>(value[1]));
}

// The mode's bit, from its row in the option table.
unsigned modeBit(RunOptions::Mode mode) {
  for (const OptionDoc& o : optionTable())
    if (o.group == OptionGroup::mode && o.mode == mode) return o.modes;
  // Two bits, 1 | 2 = 3, so checkCombination accepts an option that works in either of the two.
  return inRealtime;  // automatic: a window, else the terminal
}

// "--headless", "--window or --terminal": the mode options that make `modes`.
std::string modeOptions(unsigned modes) {
  std::string text;
  for (const OptionDoc& o : optionTable()) {
    // One shared bit is enough: a mask of 3 names the window's option and the terminal's.
    if (o.group != OptionGroup::mode || (o.modes & modes) == 0) continue;
    if (!text.empty()) text += " or ";
    text += o.name;
  }
  return text;
}

// Stores an option's value in the options; answers an error text or "".
std::string store(OptionId id, const std::string& value, RunOptions& o) {
  // A whole-number option's value is read within its range from the table.
  const OptionDoc& doc = optionDoc(id);
  std::int64_t number = 0;
  // A high below low marks an option without a range, and number then stays 0.
  if (doc.high >= doc.low) {
    const auto read = wholeNumberIn(doc, value);
    if (!read) return std::string(doc.name) + ": " + rangeProblem(doc, value);
    number = *read;
  }
  // An option that is also a setting is finished in this block and never reaches the switch below.
  if (!doc.setting.empty()) {
    const SettingPlace place = settingPlace(id, o);
    // The place holds one of four pointer kinds, and get_if is null for the other three, so a
    // single branch acts. A switch has no value to store: its presence writes true, or false where
    // the setting has the opposite sense.
    if (bool* const* flag = std::get_if<bool*>(&place)) **flag = !doc.settingNegates;
    if (int* const* whole = std::get_if<int*>(&place)) **whole = static_cast<int>(number);
    if (Monitor* const* monitor = std::get_if<Monitor*>(&place)) {
      if (const auto named = monitorNamed(value)) **monitor = *named;
      else return std::string(doc.name) + ": " + choiceProblem(id, value);
    }
    if (std::string* const* text = std::get_if<std::string*>(&place)) {
      // Without a check function the text is taken as it stands; with one, the field is written
      // only after the check has passed.
      if (const std::string problem = doc.check ? doc.check(value) : ""; !problem.empty())
        return std::string(doc.name) + ": " + problem;
      **text = value;
    }
    return {};
  }
  switch (id) {
    case OptionId::keys: o.reads.keysPath = value; break;
    case OptionId::trace: o.writes.tracePath = value; break;
    case OptionId::screenshot: o.writes.screenshotPath = value; break;
    case OptionId::record: o.writes.recordPath = value; break;
    case OptionId::replay: o.reads.replayPath = value; break;
    case OptionId::stopAt: o.reads.stopAt = number; break;
    case OptionId::video: o.writes.exportTo.videoPath = value; break;
    case OptionId::audio: o.writes.exportTo.audioPath = value; break;
    case OptionId::videoScale: o.writes.exportTo.videoScale = static_cast<int>(number); break;
    case OptionId::videoFps: o.writes.exportTo.videoFps = static_cast<int>(number); break;
    case OptionId::videoFrom: o.writes.exportTo.from = number; break;
    case OptionId::demo: o.reads.demo = true; break;
    case OptionId::speed:
      if (const auto speed = speedNamed(value)) o.reads.speed = *speed;
      else return "--speed: '" + value + "' is not " + speedChoices();
      break;
    // The other ids have no field to fill here: parseCommandLine itself notes --help, --config,
    // --share and their like.
    default: break;
  }
  return {};
}

// Options that do nothing in the chosen mode, a mode without what it needs,
// and options that contradict each other.
std::string checkCombination(const std::vector<OptionId>& given, const RunOptions& o) {
  auto has = [&](OptionId id) { return std::find(given.begin(), given.end(), id) != given.end(); };
  const unsigned mode = modeBit(o.mode);
  for (const OptionDoc& doc : optionTable()) {
    // For example, an option for mask 3 given in headless mode, mask 4, shares no bit (3 & 4 = 0)
    // and is refused.
    if (doc.group != OptionGroup::option || !has(doc.id) || (doc.modes & mode) != 0) continue;
    std::string error = std::string(doc.name) + " is for " + modeOptions(doc.modes);
    if (!doc.elsewhere.empty()) error += "; " + std::string(doc.elsewhere);
    return error;
  }
  for (const OptionDoc& doc : optionTable()) {
    // The masks must be equal, not merely overlap: with no mode given the mask is 3, so an option
    // that only the headless run needs (4) is not asked for.
    if (!doc.neededInMode || doc.modes != mode || has(doc.id) || o.reads.demo) continue;
    return modeOptions(mode) + " needs " + std::string(doc.name) + " " + std::string(doc.valueName) + " (or --demo)";
  }
  if (has(OptionId::speed) && !o.reads.demo && o.reads.replayPath.empty()) return "--speed is for --replay and --demo";
  // The video's own settings mean nothing without a video.
  if ((has(OptionId::videoScale) || has(OptionId::videoFps)) && !has(OptionId::video))
    return "--video-scale and --video-fps need --video FILE.gif";
  if (has(OptionId::videoFrom) && !has(OptionId::video) && !has(OptionId::audio))
    return "--video-from needs --video or --audio";
  for (const OptionConflict& c : optionConflicts())
    if (has(c.a) && has(c.b))
      return std::string(optionDoc(c.a).name) + " and " + std::string(optionDoc(c.b).name) + " cannot be used together";
  return {};
}

}  // namespace

// The pointers lead into `o`, so they are good only while that object lives. A table row that
// gains a settings name needs a case here too, or storing, reading or writing that setting throws.
SettingPlace settingPlace(OptionId id, RunOptions& o) {
  switch (id) {
    case OptionId::scale: return &o.show.scale;
    case OptionId::colours: return &o.show.colours;
    case OptionId::mute: return &o.show.mute;
    case OptionId::fullscreen: return &o.show.fullscreen;
    case OptionId::squarePixels: return &o.show.squarePixels;
    case OptionId::integerScale: return &o.show.integerScale;
    case OptionId::scanlines: return &o.show.scanlines;
    case OptionId::noPauseOnFocusLoss: return &o.input.pauseOnFocusLoss;
    case OptionId::pageUrl: return &o.pageUrl;
    default: throw std::logic_error("an option with a setting but no place for it");
  }
}

// Works on a copy of `base`, so an option given replaces that value and the rest stay. After an
// error the host options may be half filled: look at cl.error first.
CommandLine parseCommandLine(const std::vector<std::string>& args, const RunOptions& base) {
  CommandLine cl;
  cl.host = base;
  std::vector<OptionId> given;
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& word = args[i];
    // "--name=value", as GNU programs take it: the value joined to a long name.
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
    // Without a '=', equals is npos and substr takes the whole word. Only the first '=' splits, so
    // --name=a=b has the value a=b.
    const std::string arg = word.substr(0, equals);
    const OptionDoc* doc = findOption(arg);
    if (!doc) {
      cl.error = arg.starts_with('-') ? "unknown option '" + word + "'"
                                      : "unexpected '" + arg + "': every option starts with --";
      break;
    }
    const std::string name(doc->name);
    if (equals != std::string::npos && doc->valueName.empty()) {
      cl.error = name + " takes no value ('" + word + "')";
      break;
    }
    // Ids are compared, not spellings, so a short name and its long form count as the same option.
    if (std::find(given.begin(), given.end(), doc->id) != given.end()) {
      cl.error = name + " is given twice";
      break;
    }
    given.push_back(doc->id);
    if (doc->group == OptionGroup::mode) {
      // Any mode but automatic counts as one already given, so `base` must come in with automatic.
      if (cl.host.mode != RunOptions::Mode::automatic) cl.error = name + ": only one mode may be given";
      cl.host.mode = doc->mode;
      continue;
    }
    if (doc->id == OptionId::help) cl.help = true;
    if (doc->id == OptionId::version) cl.version = true;
    if (doc->id == OptionId::printConfig) cl.printConfig = true;
    std::string value;
    if (!doc->valueName.empty()) {
      const std::string wanted = name + " needs a value (" + std::string(doc->valueName) + ")";
      const bool joined = equals != std::string::npos;
      if (!joined && i + 1 >= args.size()) {
        cl.error = wanted;
        break;
      }
      // A joined value is meant as one, whatever it starts with.
      value = joined ? word.substr(equals + 1) : args[++i];
      // A separate value was consumed by ++i, so the loop does not read it again as an option.
      // Refusing empty text here lets an empty path mean "not given" later on.
      if (value.empty())
        cl.error = name + ": " + (doc->valueName.starts_with("FILE") ? "the file name" : "the value") + " is empty";
      else if (!joined && looksLikeOption(value))
        cl.error = wanted + "; '" + value + "' looks like an option (write ./" + value + " for a file of that name)";
      if (!cl.error.empty()) break;
    }
    if (doc->id == OptionId::config) cl.configPath = value;
    if (doc->id == OptionId::share) cl.sharePath = value;
    cl.error = store(doc->id, value, cl.host);
  }
  const bool sharing = !cl.sharePath.empty();
  // Looks in `given` and not at the stored address, which the settings file may have filled
  // without --page-url being typed.
  if (cl.error.empty() && !sharing && std::find(given.begin(), given.end(), OptionId::pageUrl) != given.end())
    cl.error = "--page-url is for --share";
  // The combination is not checked for --help, --version, --print-config or --share, so --help
  // beside --headless is not refused for lack of what that mode needs.
  if (cl.error.empty() && !cl.help && !cl.version && !cl.printConfig && !sharing) cl.error = checkCombination(given, cl.host);
  return cl;
}

std::string commandLineErrorText(const CommandLine& cl) {
  // A word typed with a line break or an escape in it is shown, not obeyed:
  // the message stays one line and the terminal's state is left alone.
  std::string error;
  for (const char c : cl.error) {
    // The cast lets bytes from 0x80 up through unchanged where char is signed, so UTF-8 text stays
    // readable.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
      error += c;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    // An escape, 0x1b, comes out as \x1b: its high half is 1, its low half 11, which picks 'b'.
    error += c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string("\\x") + kHex[(c >> 4) & 0xf] + kHex[c & 0xf];
  }
  return "ramp-rider: " + error + "\n" + usageLine() + "\n";
}

}  // namespace rr
