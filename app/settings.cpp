#include "app/settings.h"

#include <algorithm>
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

std::string located(const std::string& source, std::size_t line, const std::string& what) {
  return source + ':' + std::to_string(line) + ": " + what;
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
      if (name == "scale") readScale(node);
      else if (name == "fullscreen") readFlag(node, name, into_.show.fullscreen);
      else if (name == "square_pixels") readFlag(node, name, into_.show.squarePixels);
      else if (name == "integer_scale") readFlag(node, name, into_.show.integerScale);
      else if (name == "mute") readFlag(node, name, into_.show.mute);
      else if (name == "scanlines") readFlag(node, name, into_.show.scanlines);
      else if (name == "pause_on_focus_loss") readFlag(node, name, into_.input.pauseOnFocusLoss);
      else if (name == "colours") readColours(node);
      else if (name == "keys") readBindings(node, name, false);
      else if (name == "buttons") readBindings(node, name, true);
      else fail(name, "not a setting (settings are scale, fullscreen, square_pixels, integer_scale, mute, "
                      "colours, scanlines, pause_on_focus_loss, [keys] and [buttons])");
      if (problem_) return;
    }
  }

  const std::optional<Problem>& problem() const { return problem_; }

 private:
  void fail(const std::string& key, std::string reason) {
    if (!problem_) problem_ = Problem{line_, key, std::move(reason)};
  }
  bool expect(const toml::node& node, toml::node_type type, const std::string& key) {
    if (node.type() == type) return true;
    fail(key, "is " + typeName(node.type()) + ", should be " + typeName(type));
    return false;
  }

  void readFlag(const toml::node& node, const std::string& key, bool& out) {
    if (expect(node, toml::node_type::boolean, key)) out = node.as_boolean()->get();
  }

  void readScale(const toml::node& node) {
    if (!expect(node, toml::node_type::integer, "scale")) return;
    const std::int64_t scale = node.as_integer()->get();
    if (scale < 1 || scale > 16) fail("scale", std::to_string(scale) + " is not from 1 to 16");
    else into_.show.scale = static_cast<int>(scale);
  }

  void readColours(const toml::node& node) {
    if (!expect(node, toml::node_type::string, "colours")) return;
    const std::string& name = node.as_string()->get();
    if (const auto monitor = monitorNamed(name)) into_.show.colours = *monitor;
    else fail("colours", "'" + name + "' is not display, green, amber or white");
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
        const std::string why = buttons ? buttonNameProblem(itemName) : keyNameProblem(itemName);
        if (!why.empty()) {
          fail(name, why);
          return;
        }
        names.push_back(itemName);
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

std::string quotedList(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    // Names are printable ASCII (they were checked when read), so only the
    // quote and the backslash need escaping.
    out += '"';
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
  const char* config = getEnv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (config && *config == '/') return std::filesystem::path(config) / "ramp-rider.toml";
  const char* home = getEnv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "ramp-rider.toml";
  return {};
}

std::string readSettings(std::string_view text, const std::string& source, RunOptions& into) {
  toml::table top;
  try {
    top = toml::parse(text, source);
  } catch (const toml::parse_error& error) {
    return located(source, error.source().begin.line, std::string(error.description()));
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
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return path.string() + ": is a folder, not a settings file";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int error = errno;
    if (error == ENOENT && !mustExist) return {};
    return path.string() + ": cannot read the settings file: " + std::strerror(error);
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return path.string() + ": cannot read the settings file";
  return readSettings(text.str(), path.string(), into);
}

std::string writeSettings(const RunOptions& o) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::ostringstream out;
  out << "# ramp-rider settings (the command line overrides them)\n";
  if (o.show.scale > 0) out << "scale = " << o.show.scale << '\n';
  else out << "# scale = 3   # unset: the largest that fits the display\n";
  out << "fullscreen = " << flag(o.show.fullscreen) << '\n'
      << "square_pixels = " << flag(o.show.squarePixels) << '\n'
      << "integer_scale = " << flag(o.show.integerScale) << '\n'
      << "mute = " << flag(o.show.mute) << '\n'
      << "colours = \"" << monitorName(o.show.colours) << "\"   # display, green, amber or white\n"
      << "scanlines = " << flag(o.show.scanlines) << '\n'
      << "pause_on_focus_loss = " << flag(o.input.pauseOnFocusLoss) << '\n'
      << "\n[keys]   # the break key stays Ctrl+C / Ctrl+Break\n";
  for (const Action a : kActions) out << actionName(a) << " = " << quotedList(o.input.bindings.keysFor(a)) << '\n';
  out << "\n[buttons]   # the break stays Guide, or Back and Start together\n";
  for (const Action a : kActions) out << actionName(a) << " = " << quotedList(o.input.bindings.buttonsFor(a)) << '\n';
  return out.str();
}

}  // namespace rr
