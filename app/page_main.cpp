// The page's program: the address query read as a command line, then the
// games the page asks for, one after another (a key script opened in the
// page replays in place of the game under way).
#include "app/page_query.h"
#include "hosts/web/host.h"

int main() {
  // Kept outside main's frame: with nothing of its own to destroy, main calls
  // the game without an exception trampoline, which the page would pass
  // through at every wake.
  static rr::RunOptions options;
  {
    rr::CommandLine cl = rr::parsePageQuery(rr::pageQuery(), rr::kPageTraceFile);
    if (!cl.error.empty()) {
      rr::refusePage("ramp-rider: " + cl.error);
      return rr::kBadCommandLine;
    }
    options = cl.host;
  }
  for (;;) {
    rr::runPage(options);
    rr::awaitReplay(options);
  }
}
