// The page's program: the address query read as a command line, then the
// games the page asks for, one after another (a key script opened in the
// page replays in place of the game under way).
#include "app/page_query.h"
#include "hosts/web/host.h"

int main() {
  rr::CommandLine cl = rr::parsePageQuery(rr::pageQuery(), rr::kPageTraceFile);
  if (!cl.error.empty()) {
    rr::refusePage("ramp-rider: " + cl.error);
    return rr::kBadCommandLine;
  }
  rr::RunOptions options = cl.host;
  for (;;) {
    rr::runPage(options);
    rr::awaitReplay(options);
  }
}
