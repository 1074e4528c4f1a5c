// Key scripts come from files anyone can write: any text must parse to a
// script the virtual clock can play, or to an error that names a real line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "media/key_script.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "key script invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const long lines = std::count(text.begin(), text.end(), '\n') + 1;
  const auto parsed = rr::parseKeyScript(text);

  if (const auto* error = std::get_if<rr::KeyScriptError>(&parsed)) {
    check(error->line >= 1 && error->line <= lines, "the error names a line of the text");
    check(!error->reason.empty(), "the error says why");
    for (char c : error->reason) check(c >= 32 && c < 127, "the reason is printable");
    return 0;
  }

  const rr::KeyScript& script = std::get<rr::KeyScript>(parsed);
  check(static_cast<long>(script.keys.size()) <= lines, "at most one key a line");
  std::int64_t last = 0;
  for (const rr::ScriptedKey& key : script.keys) {
    check(key.time >= last, "times never go back");
    last = key.time;
    check(key.key.kind() == rr::Key::Kind::text || key.key.kind() == rr::Key::Kind::breakKey,
          "a script holds key texts and the break key");
    // A key text is one code other than 0, or code 0 then a scan code.
    if (!key.key.isBreak()) check((key.key.code() != 0) != (key.key.scanCode() != 0), "a key text is well formed");
    // Its token gives it back: a recording of it replays the same key.
    check(rr::keyForToken(rr::tokenForKey(key.key)) == key.key, "every key has a token that gives it back");
  }
  if (script.stopAt) check(*script.stopAt >= last, "the stop line comes after every key");
  // Written out again as a recording writes it, the script reads back the same.
  std::string again;
  for (const rr::ScriptedKey& key : script.keys) again += std::to_string(key.time) + ' ' + rr::tokenForKey(key.key) + '\n';
  if (script.stopAt) again += std::to_string(*script.stopAt) + " stop\n";
  const auto reparsed = rr::parseKeyScript(again);
  check(std::holds_alternative<rr::KeyScript>(reparsed) && std::get<rr::KeyScript>(reparsed) == script,
        "a script written out reads back the same");

  // Any token on its own, named or not.
  const std::string_view firstToken = text.substr(0, std::min<std::size_t>(text.find_first_of(" \t\n"), 16));
  if (const auto key = rr::keyForToken(firstToken))
    check(rr::keyForToken(rr::tokenForKey(*key)) == *key, "a token's key has a token that gives it back");
  return 0;
}
