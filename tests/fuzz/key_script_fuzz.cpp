// Key scripts come from files anyone can write: any text must parse to a
// script the virtual clock can play, or to an error that names a real line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "platform/files/key_script.h"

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

  const auto& keys = std::get<rr::KeyScript>(parsed).keys;
  check(static_cast<long>(keys.size()) <= lines, "at most one key a line");
  std::int64_t last = 0;
  for (const rr::ScriptedKey& key : keys) {
    check(key.time >= last, "times never go back");
    last = key.time;
    check(key.key.size() <= 2, "a key text is 0 to 2 characters");
    // Two characters are always an extended key: code 0 then its scan code.
    if (key.key.size() == 2) check(key.key[0] == '\0' && key.key[1] != '\0', "extended keys start with code 0");
    if (key.key.size() == 1) check(key.key[0] != '\0', "a one-character key is not code 0");
  }

  // Any token on its own, named or not.
  const std::string_view firstToken = text.substr(0, std::min<std::size_t>(text.find_first_of(" \t\n"), 16));
  if (const auto key = rr::keyForToken(firstToken)) check(key->size() <= 2, "a token's key is 0 to 2 characters");
  return 0;
}
