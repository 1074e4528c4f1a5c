// A key script the player opens in the page: read piece by piece into the
// page's memory, no further than the limit, and checked as the native build
// checks it (the same messages) before it replaces the game under way.
#include <emscripten.h>

#include <string>

#include "hosts/web/page_files.h"
#include "hosts/web/page_run.h"
#include "media/key_script_file.h"
#include "machine/key_feed.h"

namespace {

std::string& opening() {
  static std::string text;
  return text;
}

std::string& answer() {
  static std::string text;
  return text;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rr_web_open_begin() { opening().clear(); }
// The next piece of the file; answers whether more is wanted (reading stops
// once the file is past the limit: that is enough to refuse it).
EMSCRIPTEN_KEEPALIVE int rr_web_open_piece(const char* bytes, int size) {
  std::string& text = opening();
  if (text.size() <= rr::kMaxScriptBytes) text.append(bytes, static_cast<std::size_t>(size));
  return text.size() <= rr::kMaxScriptBytes ? 1 : 0;
}
// The file is read: answers why it cannot be replayed ("ramp-rider: ..."), or
// "" and the game under way ends for its replay. `name` is the file's own.
EMSCRIPTEN_KEEPALIVE const char* rr_web_open_end(const char* name) {
  const std::string path = name;
  rr::page::putFile(path, std::move(opening()));
  opening() = {};
  rr::KeyScript script;
  if (std::string error = rr::loadKeyScript(path, script); !error.empty()) {
    answer() = "ramp-rider: " + error;
    return answer().c_str();
  }
  rr::page::run().pendingReplay = path;
  if (rr::Session* session = rr::page::live()) session->close();
  rr::page::wakeBetweenRuns();
  answer().clear();
  return answer().c_str();
}

}  // extern "C"
