#pragma once
// The page's host: runs a game on the page's thread (its waits yield to the
// browser), and the page's requests between runs. app/page_main.cpp drives it.
#include <string>

#include "run/run_options.h"

namespace rr {

// The page's address query (location.search).
std::string pageQuery();
// The address's fragment (location.hash), no more than its first `most`
// characters: a longer one is refused by its length, and not copied whole.
std::string pageFragment(std::size_t most);
// Where the page keeps the run of a link (#run=CODE) it replays.
inline constexpr const char* kRunLinkFile = "/run-link.keys";
// Where the page keeps a run's trace (the tests read it back).
inline constexpr const char* kPageTraceFile = "/trace.txt";
// Shows why the page cannot run what its address asks for; nothing runs.
void refusePage(const std::string& message);
// Plays one game; answers its exit status once it has ended.
int runPage(const RunOptions& options);
// After a run: waits for the player to open a key script, then sets
// `options` to replay it. Only a key script the checks accepted comes here.
void awaitReplay(RunOptions& options);

}  // namespace rr
