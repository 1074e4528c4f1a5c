// A settings file is text anyone can write: any text must give settings that
// write out and read back the same, or one line that names the file and a line
// of it, leaving the settings as they were.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "settings invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const long lines = std::count(text.begin(), text.end(), '\n') + 1;
  // Not the defaults: a refused file must leave what was there before.
  rr::RunOptions before;
  before.show.scale = 5;
  before.show.colours = rr::Monitor::amber;
  before.input.bindings.keysFor(rr::Action::pause) = {"f5"};
  rr::RunOptions options = before;
  const std::string error = rr::readSettings(text, "s.toml", options);

  if (!error.empty()) {
    check(error.starts_with("s.toml:"), "a refusal names the file");
    const std::size_t digits = error.find_first_not_of("0123456789", 7);
    check(digits > 7 && digits != std::string::npos && error[digits] == ':', "a refusal names a line");
    const long line = std::strtol(error.c_str() + 7, nullptr, 10);
    check(line >= 1 && line <= lines, "the line is one of the file's");
    for (const char c : error) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a refusal is one plain line");
    check(rr::writeSettings(options) == rr::writeSettings(before), "a refused file changes nothing");
    return 0;
  }

  check(options.show.scale == 5 || (options.show.scale >= 1 && options.show.scale <= 16), "the scale is one the window takes");
  // What --print-config writes reads back to the same settings.
  const std::string written = rr::writeSettings(options);
  rr::RunOptions again;
  check(rr::readSettings(written, "again.toml", again).empty(), "written settings read back");
  check(rr::writeSettings(again) == written, "written settings read back the same");
  return 0;
}
