// The page's program: the address query read as a command line, then the
// games the page asks for, one after another (a key script opened in the
// page replays in place of the game under way).
#include "app/page_query.h"
#include "hosts/web/host.h"
#include "hosts/web/page_files.h"
#include "media/key_script.h"
#include "media/run_link.h"

namespace {

// A run link in the address (#run=CODE) becomes a page file to replay: answers
// its path, "" without a link, or false in `ok` (and the page says why) for a
// link that is too long, damaged or foreign.
std::string runOfLink(bool& ok) {
  ok = true;
  const std::string fragment = rr::pageFragment(rr::kRunLinkFragment.size() + rr::kMaxRunCodeChars + 1);
  if (!fragment.starts_with(rr::kRunLinkFragment)) return {};
  auto decoded = rr::decodeRunLink(std::string_view(fragment).substr(rr::kRunLinkFragment.size()));
  if (auto* why = std::get_if<std::string>(&decoded)) {
    rr::refusePage("ramp-rider: " + *why);
    ok = false;
    return {};
  }
  rr::page::putFile(rr::kRunLinkFile, rr::keyScriptText(std::get<rr::KeyScript>(decoded)));
  return rr::kRunLinkFile;
}

}  // namespace

int main() {
  // Kept outside main's frame: with nothing of its own to destroy, main calls
  // the game without an exception trampoline, which the page would pass
  // through at every wake.
  static rr::RunOptions options;
  {
    bool linkOk = true;
    const std::string linked = runOfLink(linkOk);
    if (!linkOk) return rr::kBadCommandLine;
    rr::CommandLine cl = rr::parsePageQuery(rr::pageQuery(), rr::kPageTraceFile, linked);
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
