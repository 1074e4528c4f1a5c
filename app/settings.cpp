#include "app/settings.h"

#include "app/option_table.h"
#include "app/options.h"
#include "sys/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <toml++/toml.h>

namespace rr {
namespace {

// A problem found in the file, at the line of the key it concerns.
struct Problem {
  std::size_t line;
  std::string key;
  std::string reason;
};

// What the file holds is quoted back in a refusal (a bad key name, a line
// the parser refused): its control characters are shown as '?', not printed.
std::string located(const std::string& source, std::size_t line, const std::string& what) {
  std::string out = source + ':' + std::to_string(line) + ": ";
  // Bytes from 0x80 up are kept, thanks to the unsigned cast; a tab or an escape character becomes
  // '?'.
  for (const char c : what) out += static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : '?';
  return out;
}

std::string typeName(toml::node_type type) {
  switch (type) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "a list";
    case toml::node_type::string: return "text";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    default: return "a date or time";
  }
}

class Reader {
 public:
  explicit Reader(RunOptions& into) : into_(into) {}

  void readTop(const toml::table& top) {
    for (auto&& [key, node] : top) {
      const std::string name(key.str());
      line_ = key.source().begin.line;
      if (name == "keys") readBindings(node, name, false);
      else if (name == "buttons") readBindings(node, name, true);
      else if (const OptionDoc* doc = settingNamed(name)) readSetting(node, *doc);
      else fail(name, "not a setting (settings are " + settingNamesText() + ", [keys] and [buttons])");
      if (problem_) return;
    }
  }

  const std::optional<Problem>& problem() const { return problem_; }

 private:
  void fail(const std::string& key, std::string reason) {
    // The first problem is the one kept. Its line is whatever line_ holds, so line_ has to be set
    // before anything that can fail.
    if (!problem_) problem_ = Problem{line_, key, std::move(reason)};
  }
  bool expect(const toml::node& node, toml::node_type type, const std::string& key) {
    // The type must match exactly, with no conversion: `scale = 3.0` is refused as "is a number,
    // should be a whole number". After a true answer the matching as_...() pointer is not null.
    if (node.type() == type) return true;
    fail(key, "is " + typeName(node.type()) + ", should be " + typeName(type));
    return false;
  }

  // A setting of the option table, read into its place in the options.
  void readSetting(const toml::node& node, const OptionDoc& doc) {
    const std::string name(doc.setting);
    const SettingPlace place = settingPlace(doc.id, into_);
    if (bool* const* flag = std::get_if<bool*>(&place)) {
      if (expect(node, toml::node_type::boolean, name)) **flag = node.as_boolean()->get();
    } else if (int* const* whole = std::get_if<int*>(&place)) {
      if (!expect(node, toml::node_type::integer, name)) return;
      const std::string value = std::to_string(node.as_integer()->get());
      if (const auto number = wholeNumberIn(doc, value)) **whole = static_cast<int>(*number);
      else fail(name, rangeProblem(doc, value));
    } else if (Monitor* const* monitor = std::get_if<Monitor*>(&place)) {
      if (!expect(node, toml::node_type::string, name)) return;
      const std::string& value = node.as_string()->get();
      if (const auto named = monitorNamed(value)) **monitor = *named;
      else fail(name, choiceProblem(doc.id, value));
    } else if (std::string* const* text = std::get_if<std::string*>(&place)) {
      if (!expect(node, toml::node_type::string, name)) return;
      const std::string& value = node.as_string()->get();
      if (const std::string problem = doc.check ? doc.check(value) : ""; !problem.empty()) fail(name, problem);
      else **text = value;
    }
  }

  void readBindings(const toml::node& node, const std::string& tableName, bool buttons) {
    if (!expect(node, toml::node_type::table, tableName)) return;
    struct Bound {
      Action action;
      std::size_t line;
      std::string name;
    };
    std::vector<Bound> bound;
    for (auto&& [key, value] : *node.as_table()) {
      line_ = key.source().begin.line;
      const std::string name = tableName + '.' + std::string(key.str());
      const auto action = actionNamed(key.str());
      if (!action) {
        std::string actions;
        for (const Action a : kActions) actions += (actions.empty() ? "" : ", ") + std::string(actionName(a));
        fail(name, "not an action (" + actions + ")");
        return;
      }
      if (!expect(value, toml::node_type::array, name)) return;
      std::vector<std::string> names;
      for (const toml::node& item : *value.as_array()) {
        if (!item.is_string()) {
          fail(name, "holds " + typeName(item.type()) + ", should hold only names in quotes");
          return;
        }
        const std::string& itemName = item.as_string()->get();
        std::string canonical = itemName;
        const std::string why = buttons ? buttonNameProblem(itemName) : keyNameProblem(itemName, &canonical);
        if (!why.empty()) {
          fail(name, why);
          return;
        }
        names.push_back(std::move(canonical));
      }
      (buttons ? into_.input.bindings.buttonsFor(*action) : into_.input.bindings.keysFor(*action)) = std::move(names);
      bound.push_back({*action, line_, name});
    }
    // One key does one thing: a key bound here to a second action, with the
    // other's own list or as it ships, is refused at the later line.
    std::sort(bound.begin(), bound.end(), [](const Bound& a, const Bound& b) { return a.line > b.line; });
    for (const auto& [action, line, name] : bound) {
      const auto clash = buttons ? into_.input.bindings.buttonClash(action) : into_.input.bindings.keyClash(action);
      if (!clash) continue;
      line_ = line;
      fail(name, "'" + clash->name + "' is bound to " + std::string(actionName(clash->other)) +
                     " too (one " + (buttons ? "button" : "key") + ", one action)");
      return;
    }
  }

  RunOptions& into_;
  std::size_t line_ = 0;
  std::optional<Problem> problem_;
};

// The answer is a view into the caller's text. Dropping a '\r' at the end makes lines of a CRLF
// file compare and parse like those of an LF file.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Line `number` (from 1) of `text`, without a comment outside quotes.
std::string_view lineOf(std::string_view text, std::size_t number) {
  // A number past the last line leaves the text empty, and the answer is then empty too.
  for (std::size_t at = 1; at < number && !text.empty(); ++at) {
    const auto end = text.find('\n');
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  text = text.substr(0, text.find('\n'));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A quote after a backslash does not open or close the text, so in `a = "x\"#"  # note` the
    // cut comes at the second # and not the first.
    if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
    if (text[i] == '#' && !quoted) return trimmed(text.substr(0, i));
  }
  return trimmed(text);
}

// A loose test, since it only helps choose the wording for a line the parser has already refused:
// "-1_000" and even "1.2.3" pass, "1e5" does not.
bool isNumber(std::string_view value) {
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) value.remove_prefix(1);
  return !value.empty() &&
         value.find_first_not_of("0123456789._") == std::string_view::npos && std::isdigit(static_cast<unsigned char>(value.front()));
}

// What is wrong with a line the parser could not read, in the file's own
// terms: "key: reason". `text` is the whole file, `number` the line.
std::string syntaxProblem(std::string_view text, std::size_t number) {
  const std::string_view line = lineOf(text, number);
  // The table the line is in, and where it starts.
  std::size_t tableStart = 1;
  std::string table;
  for (std::size_t at = 1; at < number; ++at)
    if (const std::string_view earlier = lineOf(text, at); earlier.starts_with('[')) {
      tableStart = at;
      table = std::string(trimmed(earlier.substr(1, earlier.find(']') - 1))) + ".";
      if (earlier == line) return std::string(trimmed(line.substr(1, line.find(']') - 1))) +
                                  ": the table is given twice (line " + std::to_string(at) + " and here)";
    }
  if (line.starts_with('[')) {
    const auto close = line.find(']');
    const std::string name(trimmed(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
    if (close == std::string_view::npos) return "[" + name + ": the table's name needs its closing ]";
    return name + ": not a table's name (the tables are [keys] and [buttons])";
  }
  const auto equals = line.find('=');
  if (equals == std::string_view::npos)
    return std::string(line) + ": not a setting line (a line reads name = value)";
  const std::string key = table + std::string(trimmed(line.substr(0, equals)));
  const std::string_view value = trimmed(line.substr(equals + 1));
  if (key == table) return "(no name): a value needs a name before the =";
  if (value.empty()) return key + ": has no value after the =";
  if (value.front() == '"' && (value.size() < 2 || value.back() != '"'))
    return key + ": the text has no closing quote";
  if (value.front() == '[' && value.find(']') == std::string_view::npos)
    return key + ": the list has no closing ] on its line";
  const bool word = std::isalpha(static_cast<unsigned char>(value.front())) && value != "true" && value != "false";
  if (word) return key + ": text goes in quotes (\"" + std::string(value) + "\")";
  // The key said before, in this table: a setting is given once.
  for (std::size_t at = tableStart; at < number; ++at) {
    const std::string_view earlier = lineOf(text, at);
    const auto earlierEquals = earlier.find('=');
    if (earlierEquals != std::string_view::npos && table + std::string(trimmed(earlier.substr(0, earlierEquals))) == key)
      return key + ": is given twice (line " + std::to_string(at) + " and here)";
  }
  if (!isNumber(value) && value != "true" && value != "false" && value.front() != '"' && value.front() != '[')
    return key + ": the value is not text in quotes, true or false, a number or a list";
  // A number too large for the parser, for a setting with a range: the range.
  if (const OptionDoc* doc = table.empty() ? settingNamed(key) : nullptr; doc && doc->high >= doc->low)
    return key + ": " + rangeProblem(*doc, std::string(value));
  return key + ": cannot be read here (a line reads name = value, text in quotes)";
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    // Names are printable ASCII (they were checked when read), so only the
    // quote and the backslash need escaping.
    out += '"';
    // A quote and a backslash as the two names come out as ["\"", "\\"]; no names at all give [].
    for (const char c : names[i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + ']';
}

}  // namespace

std::filesystem::path defaultSettingsPath(const std::function<const char*(const char*)>& getEnv) {
#if defined(_WIN32)
  // The folder SDL_GetPrefPath("", "ramp-rider") gives, where the window's
  // screenshots go too; read in UTF-16, as a user's name may not fit the code page.
  (void)getEnv;
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData && *appData) return std::filesystem::path(appData) / L"ramp-rider" / L"ramp-rider.toml";
  return {};
#endif
  const char* config = getEnv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (config && *config == '/') return std::filesystem::path(config) / "ramp-rider.toml";
  const char* home = getEnv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "ramp-rider.toml";
  return {};
}

namespace {

// The line of the first byte outside ASCII that is not in a comment, or 0.
// Every setting is plain ASCII, and Debian's toml++ (3.3) reaches a branch it
// marks unreachable on some such characters (upstream issue 295): they are
// refused here, before the parser sees them.
std::size_t lineOutsideAscii(std::string_view text) {
  // A small state machine follows TOML's comments and its four kinds of string, because a # inside
  // a string starts no comment and a quote inside a comment opens no string.
  enum class In { code, comment, basic, literal, multiBasic, multiLiteral } in = In::code;
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto next3 = [&](std::string_view quotes) { return text.substr(i, 3) == quotes; };
    // A newline ends a comment and the one-line strings, even an unclosed one, so that one bad
    // line does not hide the rest. The two multi-line strings run on.
    if (c == '\n') {
      ++line;
      if (in == In::comment || in == In::basic || in == In::literal) in = In::code;
      continue;
    }
    if (in == In::comment) continue;
    if (static_cast<unsigned char>(c) >= 0x80) return line;
    switch (in) {
      case In::code:
        // Three quotes are tested before one; otherwise `"""` would read as an empty string and
        // the start of another. The step of 2, with the loop's own, passes all three.
        if (c == '#') in = In::comment;
        else if (next3("\"\"\"")) in = In::multiBasic, i += 2;
        else if (next3("'''")) in = In::multiLiteral, i += 2;
        else if (c == '"') in = In::basic;
        else if (c == '\'') in = In::literal;
        break;
      case In::basic:
        // The character after a backslash is skipped, so \" does not close the string. A newline
        // is left for the next turn, or the line count would fall behind.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        else if (c == '"') in = In::code;
        break;
      case In::literal:
        // Between single quotes TOML has no escapes, so a backslash gets no special care here.
        if (c == '\'') in = In::code;
        break;
      case In::multiBasic:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
        else if (next3("\"\"\"")) in = In::code, i += 2;
        break;
      case In::multiLiteral:
        if (next3("'''")) in = In::code, i += 2;
        break;
      case In::comment: break;
    }
  }
  // Lines count from 1, which leaves 0 free to mean that nothing was found.
  return 0;
}

}  // namespace

std::string readSettings(std::string_view text, const std::string& source, RunOptions& into) {
  // Editors on Windows start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (const std::size_t line = lineOutsideAscii(text))
    return located(source, line, "a character outside ASCII (only a comment may hold one)");
  toml::table top;
  try {
    top = toml::parse(text, source);
  } catch (const toml::parse_error& error) {
    // The parser's own words are for its authors; the player reads ours.
    const std::size_t line = error.source().begin.line;
    return located(source, line, syntaxProblem(text, line));
  }
  // Nothing changes unless the whole file is good.
  RunOptions read = into;
  Reader reader(read);
  reader.readTop(top);
  if (const auto& problem = reader.problem()) return located(source, problem->line, problem->key + ": " + problem->reason);
  into = std::move(read);
  return {};
}

std::string readSettingsFile(const std::filesystem::path& path, bool mustExist, RunOptions& into) {
  const std::string name = sys::utf8Of(path);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return name + ": is a folder, not a settings file";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    if (error == ENOENT && !mustExist) return {};
    return name + ": cannot read the settings file: " + std::strerror(error);
  }
  // Read no further than the limit: /dev/zero or a huge file ends at once.
  std::string text(kMaxSettingsBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return name + ": cannot read the settings file";
  if (static_cast<std::size_t>(in.gcount()) > kMaxSettingsBytes)
    return name + ": larger than " + std::to_string(kMaxSettingsBytes >> 10) + " KiB, too large for a settings file";
  text.resize(static_cast<std::size_t>(in.gcount()));
  return readSettings(text, name, into);
}

std::string writeSettings(const RunOptions& options) {
  RunOptions o = options;  // settingPlace hands out places to write, and the writer only reads them
  std::ostringstream out;
  out << "# ramp-rider settings (the command line overrides them)\n";
  for (const OptionDoc& doc : optionTable()) {
    if (doc.setting.empty()) continue;
    const SettingPlace place = settingPlace(doc.id, o);
    if (bool* const* flag = std::get_if<bool*>(&place)) out << doc.setting << " = " << (**flag ? "true" : "false") << '\n';
    if (int* const* whole = std::get_if<int*>(&place)) {
      if (**whole >= doc.low && **whole <= doc.high) out << doc.setting << " = " << **whole << '\n';
      else out << "# " << doc.setting << " = N   # N from " << doc.low << " to " << doc.high << "; unset: " << doc.unset << '\n';
    }
    if (Monitor* const* monitor = std::get_if<Monitor*>(&place)) {
      out << doc.setting << " = \"" << monitorName(**monitor) << "\"   # " << choicesText(doc.id) << '\n';
    }
    // A text setting's check keeps quotes and backslashes out of it (pageUrlProblem).
    if (std::string* const* text = std::get_if<std::string*>(&place)) {
      if (!(*text)->empty()) out << doc.setting << " = \"" << **text << "\"\n";
      else out << "# " << doc.setting << " = \"" << doc.valueName << "\"   # unset: " << doc.unset << '\n';
    }
  }
  out << "\n[keys]   # the break key stays Ctrl+C / Ctrl+Break\n";
  for (const Action a : kActions) out << actionName(a) << " = " << quotedList(o.input.bindings.keysFor(a)) << '\n';
  out << "\n[buttons]   # the break stays Guide, or Back and Start together\n";
  for (const Action a : kActions) out << actionName(a) << " = " << quotedList(o.input.bindings.buttonsFor(a)) << '\n';
  return out.str();
}

}  // namespace rr
