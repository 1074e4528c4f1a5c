#pragma once
// The page's address query ("?demo&speed=2") read as the command line it
// stands for, by the same option table and rules: `name` is `--name`,
// `name=value` is `--name value`. Only what a page can do is taken.
#include <string_view>

#include "app/options.h"

namespace rr {

// The query as location.search gives it (with or without its "?"), for a
// replay of the script at `replayPath` when one is given (a run link). A bad
// query sets `error` naming the parameter; nothing runs then.
CommandLine parsePageQuery(std::string_view query, const std::string& tracePath, const std::string& replayPath = {});

}  // namespace rr
