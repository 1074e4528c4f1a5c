#pragma once
// The page's run under way, shared by the host and the page's input.
#include <optional>
#include <string>

#include "run/run_options.h"
#include "run/session.h"

namespace rr::page {

struct Run {
  RunOptions options;
  GameFunction game;
  std::optional<Session> session;
  bool ended = true;  // no game takes input
  std::string pendingReplay;  // a checked key script to replay next (its path)
};

Run& run();
// The game takes input: a session has opened and has not ended.
inline Session* live() {
  Run& r = run();
  return r.session && !r.ended ? &*r.session : nullptr;
}
// Wakes the page's wait between runs.
void wakeBetweenRuns();

}  // namespace rr::page
