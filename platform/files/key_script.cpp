/*
 * Translates between key script text and the key texts the keyboard carries. parseKeyScript takes
 * the text line by line, splits each line into a time and a token, and looks the token up with
 * keyForToken; tokenForKey goes the other way when a recording is written. Both lookups use one
 * table, so a named key written by one is read back by the other.
 */
#include "platform/files/key_script.h"

#include <array>
#include <charconv>
#include <utility>

namespace rr {
namespace {

struct NamedKey {
  std::string_view name;
  KeyText key;
};

// space and hash need names because the single-character rule in keyForToken leaves both out.
const std::array<NamedKey, 27>& namedKeys() {
  static const std::array<NamedKey, 27> keys = {{
      {"space", charKey(32)},  {"enter", charKey(13)}, {"esc", charKey(27)},   {"tab", charKey(9)},
      {"backspace", charKey(8)}, {"hash", charKey(35)}, {"ctrl-c", charKey(3)},
      {"left", scanKey(75)},   {"right", scanKey(77)}, {"up", scanKey(72)},    {"down", scanKey(80)},
      {"home", scanKey(71)},   {"end", scanKey(79)},   {"pgup", scanKey(73)},  {"pgdn", scanKey(81)},
      {"ins", scanKey(82)},    {"del", scanKey(83)},   {"f1", scanKey(59)},    {"f2", scanKey(60)},
      {"f3", scanKey(61)},     {"f4", scanKey(62)},    {"f5", scanKey(63)},    {"f6", scanKey(64)},
      {"f7", scanKey(65)},     {"f8", scanKey(66)},    {"f9", scanKey(67)},    {"f10", scanKey(68)},
  }};
  return keys;
}

// The carriage return counts as blank, so lines ending in CR LF parse like the others.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A script may hold any bytes, so an error text quotes at most 40 of them, with '?' for those
// outside printable ASCII.
std::string printable(std::string_view token) {
  std::string out;
  for (char c : token.substr(0, 40)) out += (c >= 32 && c < 127) ? c : '?';
  return out;
}

}  // namespace

std::optional<KeyText> keyForToken(std::string_view token) {
  // The empty text is a valid answer here, distinct from the nullopt that means an unknown token.
  if (token == "break") return KeyText{};
  if (token.size() == 1 && token[0] > 32 && token[0] < 127 && token[0] != '#')
    return charKey(static_cast<unsigned char>(token[0]));
  for (const NamedKey& named : namedKeys())
    if (named.name == token) return named.key;
  return std::nullopt;
}

std::optional<std::string> tokenForKey(const KeyText& key) {
  if (key.empty()) return "break";
  for (const NamedKey& named : namedKeys())
    if (named.key == key) return std::string(named.name);
  // Scan keys are two characters long, so one that is missing from the table ends up with no
  // token.
  if (key.size() == 1 && key[0] > 32 && key[0] < 127 && key[0] != '#') return key;
  return std::nullopt;
}

std::vector<ScriptedKey> demoTitleKeys() { return {{1000, charKey(' ')}, {2000, charKey(' ')}}; }

std::variant<KeyScript, KeyScriptError> parseKeyScript(std::string_view text) {
  KeyScript script;
  int lineNumber = 0;
  std::int64_t lastTime = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    // Without a final newline, end is npos and substr takes the rest, so the last line still
    // counts.
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;

    std::size_t split = 0;
    while (split < line.size() && !isBlank(line[split])) ++split;
    const std::string_view timeText = line.substr(0, split);
    const std::string_view token = trim(line.substr(split));

    std::int64_t time = -1;
    const auto [ptr, ec] = std::from_chars(timeText.data(), timeText.data() + timeText.size(), time);
    if (ec == std::errc::result_out_of_range)
      return KeyScriptError{lineNumber, "time '" + printable(timeText) + "' is too large"};
    // The number must fill the whole field: "12x" stops at the x and is refused, and "-5" parses
    // but fails the sign test.
    if (ec != std::errc{} || ptr != timeText.data() + timeText.size() || time < 0)
      return KeyScriptError{lineNumber, "time '" + printable(timeText) + "' is not a whole number of units >= 0"};
    // Equal times are allowed and keep their script order. KeyFeed stops at the first key that is
    // not yet due, so an earlier time further down would be delivered late.
    if (time < lastTime)
      return KeyScriptError{lineNumber, "time " + std::to_string(time) + " is earlier than the line before (" +
                                            std::to_string(lastTime) + ")"};
    if (token.empty()) return KeyScriptError{lineNumber, "no key after the time"};
    // The ends are already trimmed, so a blank found here lies between two words, as in "100 a b".
    if (token.find_first_of(" \t") != std::string_view::npos)
      return KeyScriptError{lineNumber, "more than one key on the line: '" + printable(token) + "'"};
    const std::optional<KeyText> key = keyForToken(token);
    if (!key) return KeyScriptError{lineNumber, "unknown key '" + printable(token) + "'"};
    script.keys.push_back({time, *key});
    lastTime = time;
  }
  return script;
}

}  // namespace rr
