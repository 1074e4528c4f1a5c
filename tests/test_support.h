#pragma once
// A small machine for tests: a virtual clock, the platform and a trace in memory.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "media/key_script.h"
#include "machine/font8x8.h"
#include "machine/program.h"
#include "machine/trace.h"
#include "machine/virtual_clock.h"

namespace rr::test {

struct Machine {
  explicit Machine(KeyFeed script = {}, std::int64_t stopAt = VirtualClock::kDefaultStopAt)
      : clock(std::move(script), stopAt), platform(clock), trace(clock, traceText) {
    platform.setTrace(&trace);
  }
  // The trace lines written so far.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(traceText.str());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  VirtualClock clock;
  Platform platform;
  std::ostringstream traceText;
  Trace trace;
};

// Reads the characters of a text row back from the raster ('?' for a cell
// that holds no glyph), trailing blanks removed.
inline std::string textRow(const Raster& raster, int row) {
  std::string out;
  for (int column = 1; column <= 40; ++column) {
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      const Glyph& g = glyph(static_cast<unsigned char>(code));
      bool same = true;
      for (int r = 0; r < 8 && same; ++r)
        for (int c = 0; c < 8 && same; ++c) {
          const int pixel = raster[(8 * (row - 1) + r) * 320 + 8 * (column - 1) + c];
          same = pixel == ((g[r] >> (7 - c)) & 1 ? 3 : 0);
        }
      if (same) found = static_cast<char>(code);
    }
    out += found;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Scripted keys by their script tokens: {{0, "space"}, {96, "6"}, {200, "break"}}.
inline std::vector<ScriptedKey> keys(std::initializer_list<std::pair<std::int64_t, const char*>> list) {
  std::vector<ScriptedKey> out;
  for (const auto& [time, token] : list) out.push_back({time, keyForToken(token).value()});
  return out;
}

}  // namespace rr::test
