// The page's address is what anyone can type or link to: any query must give
// a game the page can play, or one reason it cannot; never a crash or a hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "app/page_query.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "page query invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const rr::CommandLine cl = rr::parsePageQuery(query, "/trace");
  check(rr::parsePageQuery(query, "/trace").error == cl.error, "the same query, the same answer");
  if (!cl.error.empty()) {
    // The page shows it as the command line would: one line with the program's name.
    const std::string text = rr::commandLineErrorText(cl);
    check(text.starts_with("ramp-rider: "), "a refusal names the program");
    check(text.find('\n') == text.size() - rr::usageLine().size() - 2, "the reason is one line");
    return 0;
  }
  // Taken: only what a page can do, a demo at one of the speeds or a game of the player's own.
  const rr::RunOptions& o = cl.host;
  check(o.reads.keysPath.empty() && o.reads.replayPath.empty(), "a page reads no file of the address's choosing");
  check(o.writes.recordPath.empty() && o.writes.screenshotPath.empty() && o.writes.exportTo.videoPath.empty() &&
            o.writes.exportTo.audioPath.empty(),
        "a page writes nothing the address names");
  check(o.writes.tracePath.empty() || o.writes.tracePath == "/trace", "the trace goes only where the page keeps it");
  check(o.reads.speed == 0.5 || o.reads.speed == 1 || o.reads.speed == 2 || o.reads.speed == 4 || o.reads.speed == 8,
        "the speed is one of the five");
  check(o.reads.speed == 1 || o.reads.demo, "a speed only with the demo");
  return 0;
}
