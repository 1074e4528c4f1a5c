/*
 * Rewrites a page's address query as command line words and hands them to parseCommandLine, which
 * applies its usual rules. Names outside a short list are refused before that, so an option the
 * command line knows is not thereby open to the address.
 */
#include "app/page_query.h"

#include <array>
#include <string>
#include <vector>

namespace rr {
namespace {

// What a page can be asked for. "trace" keeps the run's trace in the page's
// memory (the tests read it); "test" keeps the sound sent (the page's own).
constexpr std::array<std::string_view, 3> kPageOptions{"demo", "speed", "trace"};

// %XX and '+' of a query value.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Answers the digit's value, or -1 for any other character. "%41" gives 4 * 16 + 1 = 65, 'A';
    // a '%' without two hex digits after it is kept as it is.
    const auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    if (text[i] == '+') out += ' ';
    else if (text[i] == '%' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else out += text[i];
  }
  return out;
}

}  // namespace

CommandLine parsePageQuery(std::string_view query, const std::string& tracePath, const std::string& replayPath) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> args;
  if (!replayPath.empty()) args.insert(args.end(), {"--replay", replayPath});
  CommandLine refused;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    // The query is split before it is decoded, so a %26 or %3D inside a value does not split it.
    const std::string_view part = query.substr(0, amp);
    // The npos case needs its own branch: npos + 1 wraps to 0, which would hand back the same
    // query for ever.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (part.empty()) continue;
    const std::size_t eq = part.find('=');
    const std::string name = decoded(part.substr(0, eq));
    const bool hasValue = eq != std::string_view::npos;
    const std::string value = hasValue ? decoded(part.substr(eq + 1)) : std::string();
    const std::string shown = "?" + std::string(part);
    if (name == "test") continue;
    bool known = false;
    for (const std::string_view option : kPageOptions) known = known || option == name;
    if (!known) {
      refused.error = shown + ": the page takes demo, speed=X (with demo) and nothing else";
      return refused;
    }
    if (name == "trace") {
      if (hasValue) {
        refused.error = shown + ": trace takes no value";
        return refused;
      }
      // The path comes from the caller; the address can only ask for a trace, not say where it
      // goes.
      args.insert(args.end(), {"--trace", tracePath});
    } else if (name == "demo") {
      if (hasValue) {
        refused.error = shown + ": demo takes no value (leave it out for a game of your own)";
        return refused;
      }
      args.push_back("--demo");
    } else {
      // Only speed gets this far. Without a value, the parser finds no next word or one starting
      // with "--", and refuses either.
      args.push_back("--" + name);
      if (hasValue) args.push_back(value);
    }
  }
  CommandLine cl = parseCommandLine(args);
  if (!cl.error.empty()) cl.error = "the address asks for what cannot be: " + cl.error;
  return cl;
}

}  // namespace rr
