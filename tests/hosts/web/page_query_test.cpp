// The page's address query, read by the command line's rules.
#include "app/page_query.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(PageQuery, TakesWhatAPageCanDo) {
  const CommandLine plain = parsePageQuery("", "/t");
  EXPECT_EQ(plain.error, "");
  EXPECT_FALSE(plain.host.reads.demo);
  // The path passed in becomes the trace path through a bare "trace", since a page's query cannot
  // name a file itself.
  const CommandLine demo = parsePageQuery("?demo&speed=8&trace&test", "/t");
  EXPECT_EQ(demo.error, "");
  EXPECT_TRUE(demo.host.reads.demo);
  EXPECT_EQ(demo.host.reads.speed, 8);
  EXPECT_EQ(demo.host.writes.tracePath, "/t");
  // The escape %2E has to become a dot before the speed is read, or 0.5 would not be recognised.
  EXPECT_EQ(parsePageQuery("?demo&speed=0%2E5", "/t").host.reads.speed, 0.5);
}

TEST(PageQuery, RefusesWhatTheCommandLineRefusesAndWhatAPageCannotDo) {
  // Messages starting with "--" come from the command line's rules, those starting with "?" from
  // the page's own.
  const std::pair<const char*, const char*> cases[] = {
      {"?demo&speed=-1", "--speed: '-1' is not 0.5, 1, 2, 4 or 8"},
      {"?demo&speed=1e9", "--speed: '1e9' is not 0.5, 1, 2, 4 or 8"},
      {"?demo&speed", "--speed needs a value"},
      {"?speed=2", "--speed is for --replay and --demo"},
      {"?demo&demo", "--demo is given twice"},
      {"?demo=0", "?demo=0: demo takes no value"},
      {"?trace=x", "?trace=x: trace takes no value"},
      {"?keys=a.keys", "?keys=a.keys: the page takes"},
      {"?1", "?1: the page takes"},
  };
  // A substring is enough, so a case may give just the start of a message; an empty error fails,
  // as no expected text is empty.
  for (const auto& [query, message] : cases)
    EXPECT_NE(parsePageQuery(query, "/t").error.find(message), std::string::npos)
        << query << ": " << parsePageQuery(query, "/t").error;
}

}  // namespace
}  // namespace rr
