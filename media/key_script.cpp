/*
 * Converts between the text of a key script and a list of timed keys. parseKeyScript walks the
 * text line by line, drops comments, splits each line into a time and a token, and has keyForToken
 * turn the token into a key. keyScriptText goes the other way through tokenForKey. The two token
 * functions must be changed together, or a saved recording no longer reads back as the same keys.
 */
#include "media/key_script.h"

#include <array>
#include <charconv>
#include <utility>

#include "machine/key_names.h"

namespace rr {
namespace {

// A key script's own spelling of Ctrl+C typed as a key (code 3), not the break.
constexpr std::string_view kCtrlC = "ctrl-c";

constexpr std::string_view kCodePrefix = "code:";
constexpr std::string_view kScanPrefix = "scan:";

// Counting '\r' as blank lets scripts with CRLF line ends parse like the others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A key that stands for itself: printable ASCII but space, and '#' (which
// starts comments).
bool typesItself(unsigned char c) { return c > 32 && c < 127 && c != '#'; }

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment: from a '#' at its start or after whitespace.
std::string_view withoutComment(std::string_view line) {
  // "5 a # jump" is cut to "5 a ", while the '#' in "a#b" follows no blank and stays.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Makes script text fit for an error message: at most 40 characters, with control and non-ASCII
// bytes shown as '?'.
std::string printable(std::string_view token) {
  std::string out;
  for (char c : token.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  return out;
}

// N of "code:N" or "scan:N": decimal digits only, 1 to 255.
std::optional<unsigned char> codeNumber(std::string_view digits) {
  // At most three digits means the number cannot overflow below. "007" passes and gives 7; "0" and
  // "256" pass here but fail the range test.
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (n < 1 || n > 255) return std::nullopt;
  return static_cast<unsigned char>(n);
}

// substr stops at the end of a shorter string, so a short token simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<Key> keyForToken(std::string_view token) {
  if (token == "break") return Key::breakKey();
  // A single character is taken as typed, so "4" is the digit key and code 4 has to be written
  // "code:4".
  if (token.size() == 1 && typesItself(static_cast<unsigned char>(token[0])))
    return Key::character(static_cast<unsigned char>(token[0]));
  // A name that carries no key falls through to the other forms.
  if (const NamedKey* named = namedKey(token); named && named->key) return named->key;
  if (token == kCtrlC) return Key::character(3);
  if (startsWith(token, kCodePrefix))
    if (const auto n = codeNumber(token.substr(kCodePrefix.size()))) return Key::character(*n);
  if (startsWith(token, kScanPrefix))
    if (const auto n = codeNumber(token.substr(kScanPrefix.size()))) return Key::scan(*n);
  return std::nullopt;
}

std::string tokenForKey(const Key& key) {
  // Tested before the codes, so a break is never written as an ordinary key.
  if (key.isBreak()) return "break";
  if (key.code() != 0 && typesItself(key.code())) return key.text();  // '+', not "plus"
  if (const NamedKey* named = namedKeyGiving(key)) return std::string(named->name);
  if (key == Key::character(3)) return std::string(kCtrlC);
  // Code 0 means the key has no character, which leaves the scan code to name it.
  if (key.code() != 0) return std::string(kCodePrefix) + std::to_string(key.code());
  return std::string(kScanPrefix) + std::to_string(key.scanCode());
}

std::string keyScriptText(const KeyScript& script) {
  std::string out = "# RAMP-RIDER key recording: <time in tone units> <key>\n";
  for (const ScriptedKey& k : script.keys) out += std::to_string(k.time) + ' ' + tokenForKey(k.key) + '\n';
  if (script.stopAt) out += std::to_string(*script.stopAt) + " stop\n";
  return out;
}

std::vector<ScriptedKey> demoTitleKeys() { return {{1000, Key::character(' ')}, {2000, Key::character(' ')}}; }

std::variant<KeyScript, KeyScriptError> parseKeyScript(std::string_view text) {
  KeyScript script;
  int lineNumber = 0;
  std::int64_t lastTime = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view whole = text.substr(0, end);
    // The last line may lack a newline. Adding 1 to npos would wrap to 0 and parse that line again
    // without end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string_view line = trim(withoutComment(whole));
    if (line.empty()) continue;
    // Blank and comment lines were skipped above, so they may still follow the stop line.
    if (script.stopAt) return KeyScriptError{lineNumber, "nothing but comments may follow the stop line"};

    std::size_t split = 0;
    while (split < line.size() && !isBlank(line[split])) ++split;
    const std::string_view timeText = line.substr(0, split);
    const std::string_view token = trim(line.substr(split));

    std::int64_t time = -1;
    const auto [ptr, ec] = std::from_chars(timeText.data(), timeText.data() + timeText.size(), time);
    if (ec == std::errc::result_out_of_range)
      return KeyScriptError{lineNumber, "time '" + printable(timeText) + "' is too large"};
    // The number must fill the whole field: "12x" stops at the 'x' and is refused, and "-5" parses
    // but is below zero.
    if (ec != std::errc{} || ptr != timeText.data() + timeText.size() || time < 0)
      return KeyScriptError{lineNumber, "time '" + printable(timeText) + "' is not a whole number of units >= 0"};
    // Equal times are allowed, so after a key at 10 another at 10 passes and one at 9 is refused.
    if (time < lastTime)
      return KeyScriptError{lineNumber, "time " + std::to_string(time) + " is earlier than the line before (" +
                                            std::to_string(lastTime) + ")"};
    if (token.empty()) {
      if (trim(whole.substr(split)).starts_with('#'))
        return KeyScriptError{lineNumber, "no key after the time ('#' starts a comment; the # key is 'hash')"};
      return KeyScriptError{lineNumber, "no key after the time"};
    }
    // The token is already trimmed, so a blank inside it means a second word.
    if (token.find_first_of(" \t") != std::string_view::npos)
      return KeyScriptError{lineNumber, "more than one key on the line: '" + printable(token) + "'"};
    lastTime = time;
    // Handled here and not in keyForToken, because it ends the script and is not a key.
    if (token == "stop") {
      script.stopAt = time;
      continue;
    }
    const std::optional<Key> key = keyForToken(token);
    if (!key) {
      // A known prefix means only the number was wrong, which earns a more exact message.
      if (startsWith(token, kCodePrefix) || startsWith(token, kScanPrefix))
        return KeyScriptError{lineNumber, "'" + printable(token) + "': N must be a whole number from 1 to 255"};
      return KeyScriptError{lineNumber, "unknown key '" + printable(token) + "'"};
    }
    script.keys.push_back({time, *key});
  }
  return script;
}

}  // namespace rr
