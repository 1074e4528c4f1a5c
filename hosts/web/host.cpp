// The page's host: the session runs the game on the page's thread, and every
// wait yields to the browser (Asyncify keeps the game's stack meanwhile), so
// nothing spins. The picture's changed rectangle and the sound go to the page's
// script; its input comes through input.cpp. The run's files (a replay, the
// recording, a trace) are kept in the page's memory (page_files.h).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>

#include "run/game_entry.h"
#include "run/host.h"
#include "machine/program.h"
#include "present/picture_layout.h"
#include "run/session.h"
#include "hosts/web/host.h"
#include "hosts/web/page_files.h"
#include "hosts/web/page_run.h"
#include "hosts/web/page_picture.h"
#include "hosts/web/audio.h"
#include "media/key_script.h"
#include "media/run_link.h"

// clang-format off
EM_JS(double, rr_page_wall_ms, (), { return Module.rrPage.wallMs(); });
// A sleep hands the page back to the browser (Asyncify keeps the game's
// stack) until the page calls back (listed in ASYNCIFY_IMPORTS,
// CMakeLists.txt). Asyncify's own handleSleep does the same with two new
// closures and a 16 KiB block allocated and freed at each sleep; the game
// sleeps 24 times a second, so one block and one wake-up are kept instead.
EM_JS(void, rr_page_sleep, (double ms), {
  const A = Asyncify;
  if (ABORT) return;
  if (A.state === A.State.Rewinding) {  // woken: the game's stack is back
    A.state = A.State.Normal;
    Module._asyncify_stop_rewind();
    A.currData = null;
    return;
  }
  let sleep = Module.rrSleep;
  if (!sleep) {
    const data = A.allocateData();
    sleep = Module.rrSleep = { data, stack: HEAP32[data >> 2], wakeUp: () => {
      if (ABORT) return;
      A.state = A.State.Rewinding;
      Module._asyncify_start_rewind(data);
      A.doRewind(data);
    } };
  }
  HEAP32[sleep.data >> 2] = sleep.stack;
  A.setDataRewindFunc(sleep.data);
  A.currData = sleep.data;
  A.state = A.State.Unwinding;
  Module._asyncify_start_unwind(sleep.data);
  Module.rrPage.sleep(ms, sleep.wakeUp);
});
EM_JS(void, rr_page_wake, (), { Module.rrPage.wake(); });
EM_JS(void, rr_page_show, (int first, int count, int left, int columns, const std::uint8_t* rgba, int width, int height), {
  Module.rrPage.show(first, count, left, columns, rgba, width, height);
});
EM_JS(int, rr_page_audio_running, (), { return Module.rrPage.audioRunning() ? 1 : 0; });
EM_JS(void, rr_page_post, (double first, const float* samples, int count), {
  Module.rrPage.postSamples(first, HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_JS(char*, rr_page_query, (), {
  const text = location.search;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(char*, rr_page_fragment, (double most), {
  const text = location.hash.slice(0, most);
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, rr_page_hold_report, (const char* hint), { Module.rrPage.holdReport(UTF8ToString(hint)); });
EM_JS(void, rr_page_started, (int kind), { Module.rrPage.started(kind); });
EM_JS(void, rr_page_ended, (const char* outcome, int status, const char* errors), {
  Module.rrPage.ended(UTF8ToString(outcome), status, UTF8ToString(errors));
});
// clang-format on

namespace rr {
namespace {

// The recording, in the page's memory.
constexpr const char* kRecordFile = "/ramp-rider.keys";

// Sleeps by handing the page back to the browser until a timer or the
// player's input. While anything sounds, it wakes often enough to keep the
// worklet fed; the sound is fed only before a wait's deadline, so a wait
// that ends late never has it rendered past the tone the game starts next.
class PagePacer : public Pacer {
 public:
  // Read once a wake: the game's work between two waits takes a fraction of
  // a millisecond, and each reading is a call out to the page's script.
  double wallUnits() override {
    if (!wall_) wall_ = rr_page_wall_ms() / 1000.0 / kUnitSeconds;
    return *wall_;
  }
  bool sleepFor(double seconds) override {
    if (takeWake()) return true;
    if (seconds <= 0) return false;
    const double feedLimit = feed_ ? feed_() : 1e9;
    rr_page_sleep(std::min({seconds, feedLimit, 60.0}) * 1000);
    wall_.reset();
    return takeWake();
  }
  void wake() override {
    woken_ = true;
    rr_page_wake();
  }
  // Feeds the sound; answers the longest sleep (seconds) that keeps it fed.
  void setFeed(std::function<double()> feed) { feed_ = std::move(feed); }

 private:
  bool takeWake() { return std::exchange(woken_, false); }
  bool woken_ = false;
  std::optional<double> wall_;
  std::function<double()> feed_;
};

class PageHost : public Host {
 public:
  PageHost()
      : audio_([](std::int64_t first, std::span<const float> samples) {
                 rr_page_post(static_cast<double>(first), samples.data(), static_cast<int>(samples.size()));
               },
               [] { return rr_page_audio_running() != 0; }) {}

  void showPicture(const Raster& raster, std::uint64_t, double gameTime) override {
    gameTime_ = gameTime;
    if (const auto area = picture_.update(raster)) show(*area);
  }
  // The canvas's new factors: the whole picture again at its new size.
  void setFactors(int factorX, int factorY) {
    if (picture_.setFactors(factorX, factorY)) show({0, kScreenHeight});
  }
  ToneSink* toneSink() override { return &audio_; }
  Pacer* pacer() override { return &pacer_; }
  void reportHeld(std::string_view hint) override { rr_page_hold_report(std::string(hint).c_str()); }
  void runEnded() override {}

  // Sound follows the game's time as the session's clock maps it.
  void follow(TimeMap& time) {
    pacer_.setFeed([this, &time] { return audio_.feed(time.gameNow()) * kUnitSeconds; });
  }
  double gameTime() const { return gameTime_; }

 private:
  void show(PagePicture::Area area) {
    rr_page_show(area.first, area.count, area.left, area.columns, picture_.rgba(), picture_.width(), picture_.height());
  }

  WebAudio audio_;
  PagePacer pacer_;
  PagePicture picture_;
  double gameTime_ = 0;
};

PageHost& theHost() {
  static PageHost host;
  return host;
}

std::string& answer() {
  static std::string text;
  return text;
}

void runEnded(const std::string& outcome, int status, const std::ostringstream& errors) {
  page::run().ended = true;
  rr_page_ended(outcome.c_str(), status, errors.str().c_str());
}

bool opened(Session& session) {
  std::ostringstream errors;
  if (session.open(errors)) return true;
  runEnded("refused", 2, errors);
  return false;
}

int finished(Session& session) {
  std::ostringstream errors;
  const int status = session.finish(errors);
  runEnded(session.outcome().describe(), status, errors);
  return status;
}

}  // namespace

namespace page {

Run& run() {
  static Run instance;
  return instance;
}

void wakeBetweenRuns() { rr_page_wake(); }

}  // namespace page

std::string pageQuery() {
  char* text = rr_page_query();
  std::string query = text;
  std::free(text);
  return query;
}

std::string pageFragment(std::size_t most) {
  char* text = rr_page_fragment(static_cast<double>(most));
  std::string fragment = text;
  std::free(text);
  return fragment;
}

void refusePage(const std::string& message) { rr_page_ended("refused", 2, message.c_str()); }

// No object to destroy is alive while the game plays: a call that leaves
// nothing to clean up if it throws needs none of the exception trampolines
// through the page's script, which Asyncify would re-enter at every wake.
int runPage(const RunOptions& asked) {
  page::Run& r = page::run();
  r.options = asked;
  r.options.writes.recordPath = kRecordFile;
  r.game = gameFor(r.options.reads.demo);
  r.session.reset();
  Session& session = r.session.emplace(r.options, theHost());
  r.ended = false;
  rr_page_started(r.options.reads.demo ? 1 : !r.options.reads.replayPath.empty() ? 2 : 0);
  if (!opened(session)) return 2;
  theHost().follow(session.timeMap());
  session.play(r.game);
  return finished(session);
}

void awaitReplay(RunOptions& options) {
  page::Run& r = page::run();
  while (r.pendingReplay.empty()) rr_page_sleep(60000);
  options.reads.replayPath = std::exchange(r.pendingReplay, {});
  options.reads.demo = false;
}

}  // namespace rr

extern "C" {

// Ends the run (its recording then closes with a stop line).
EMSCRIPTEN_KEEPALIVE void rr_web_close() {
  if (rr::Session* session = rr::page::live()) session->close();
}
// The page's run link of the run just played (its recording), "" when there
// is none or it is too long for a link.
EMSCRIPTEN_KEEPALIVE const char* rr_web_link() {
  rr::answer().clear();
  if (const auto parsed = rr::parseKeyScript(rr::page::file(rr::kRecordFile)); std::holds_alternative<rr::KeyScript>(parsed))
    rr::answer() = rr::encodeRunLink(std::get<rr::KeyScript>(parsed));
  return rr::answer().c_str();
}
// The game's time at the last picture shown.
EMSCRIPTEN_KEEPALIVE double rr_web_now() { return rr::theHost().gameTime(); }
// The recording, once the run has ended.
EMSCRIPTEN_KEEPALIVE const char* rr_web_recording() {
  rr::answer() = rr::page::file(rr::kRecordFile);
  return rr::answer().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rr_web_trace() {
  rr::answer() = rr::page::file(rr::kPageTraceFile);
  return rr::answer().c_str();
}
// The four display colours, three bytes each.
EMSCRIPTEN_KEEPALIVE const void* rr_web_palette() { return rr::kPalette.data(); }
// Where the picture goes in a canvas of w x h: x, y, w, h and the whole-number
// factors, as in the window. The picture is drawn at those factors from now
// on (the whole of it again at once when they change).
EMSCRIPTEN_KEEPALIVE const int* rr_web_layout(int width, int height) {
  static int out[6];
  const rr::PictureLayout layout = rr::layoutPicture(width, height, false, false);
  const int values[6] = {layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h, layout.factorX,
                         layout.factorY};
  rr::theHost().setFactors(layout.factorX, layout.factorY);
  std::copy(std::begin(values), std::end(values), out);
  return out;
}

}  // extern "C"
