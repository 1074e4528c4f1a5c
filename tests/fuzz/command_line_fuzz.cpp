// The command line is what players type: any words must give a run's options
// within their limits, or one line saying what was wrong, then the usage.
// The input is the words, each ended by a zero byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "app/settings.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "command line invariant broken: %s\n", what);
    std::abort();
  }
}

// An option, or "--name=value" for one that takes a value.
bool known(const std::string& word) {
  const std::size_t equals = word.find('=');
  for (const rr::OptionDoc& o : rr::optionTable()) {
    if (word == o.name || (!o.shortName.empty() && word == o.shortName)) return true;
    if (!o.valueName.empty() && equals != std::string::npos && word.compare(0, equals, o.name) == 0 &&
        equals == o.name.size())
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && args.size() < 64) {
    const std::size_t end = rest.find('\0');
    args.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  const rr::CommandLine cl = rr::parseCommandLine(args);
  check(rr::parseCommandLine(args).error == cl.error, "the same words, the same answer");

  if (!cl.error.empty()) {
    const std::string text = rr::commandLineErrorText(cl);
    check(text.starts_with("ramp-rider: "), "a refusal names the program");
    check(text.ends_with("\n" + rr::usageLine() + "\n"), "a refusal is its reason, then the usage");
    const std::string reason = text.substr(0, text.size() - rr::usageLine().size() - 1);
    check(reason.find('\n') == reason.size() - 1, "the reason is one line");
    for (const char c : reason.substr(0, reason.size() - 1))
      check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "the reason holds no control character");
    return 0;
  }

  // Taken: every word was an option or the value of the one before it.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (known(args[i])) continue;
    check(i > 0 && known(args[i - 1]), "a word that is neither option nor value was taken");
  }
  const rr::RunOptions& o = cl.host;
  check(o.show.scale == 0 || (o.show.scale >= 1 && o.show.scale <= 16), "the scale is within its limits");
  check(o.writes.exportTo.videoScale >= 0 && o.writes.exportTo.videoScale <= 8, "the video scale is within its limits");  // 0: the default
  check(o.writes.exportTo.videoFps >= 0 && o.writes.exportTo.videoFps <= 50, "the frame rate is within its limits");
  check(o.reads.speed == 0.5 || o.reads.speed == 1 || o.reads.speed == 2 || o.reads.speed == 4 || o.reads.speed == 8, "the speed is one of the five");
  check(o.reads.stopAt >= 0 && o.writes.exportTo.from >= 0, "times are not negative");
  if (!cl.help && !cl.version && !cl.printConfig && o.mode == rr::RunOptions::Mode::headless)
    check(o.reads.demo || !o.reads.keysPath.empty(), "a headless run has keys to play");
  // What --print-config writes reads back to the same settings.
  const std::string written = rr::writeSettings(o);
  rr::RunOptions again;
  check(rr::readSettings(written, "printed.toml", again).empty(), "printed settings read back");
  check(rr::writeSettings(again) == written, "printed settings read back the same");
  return 0;
}
