// The page's host: the session runs the game on the page's thread, and every
// wait yields to the browser (Asyncify keeps the game's stack meanwhile), so
// nothing spins. The picture's changed rows and the sound go to page.js; the
// keys come from it. What the page asked for (a replay, the demo, a trace for
// the tests) becomes the run's options, its files kept in the page's memory
// (page_files.h).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "run/game_entry.h"
#include "run/host.h"
#include "machine/program.h"
#include "present/picture_layout.h"
#include "run/session.h"
#include "hosts/web/page_files.h"
#include "hosts/web/page_picture.h"
#include "hosts/web/audio.h"

// clang-format off
EM_JS(double, rr_page_wall_ms, (), { return Module.rrPage.wallMs(); });
EM_ASYNC_JS(void, rr_page_sleep, (double ms), { await Module.rrPage.sleep(ms); });
EM_JS(void, rr_page_wake, (), { Module.rrPage.wake(); });
EM_JS(void, rr_page_show, (int first, int count, const std::uint8_t* rgba), { Module.rrPage.show(first, count, rgba); });
EM_JS(int, rr_page_audio_running, (), { return Module.rrPage.audioRunning() ? 1 : 0; });
EM_JS(void, rr_page_post, (double first, const float* samples, int count), {
  Module.rrPage.postSamples(first, HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_JS(int, rr_page_option, (const char* name), { return Module.rrPage.option(UTF8ToString(name)); });
EM_JS(char*, rr_page_script, (), {
  const text = Module.rrPage.script();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(char*, rr_page_script_name, (), {
  const text = Module.rrPage.scriptName();
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, rr_page_hold_report, (const char* hint), { Module.rrPage.holdReport(UTF8ToString(hint)); });
EM_JS(void, rr_page_ended, (const char* outcome, int status, const char* errors), {
  Module.rrPage.ended(UTF8ToString(outcome), status, UTF8ToString(errors));
});
// clang-format on

namespace rr {
namespace {

// The run's files, in the page's memory.
constexpr const char* kRecordFile = "/ramp-rider.keys";
constexpr const char* kTraceFile = "/trace.txt";

// Sleeps by handing the page back to the browser until a timer or the
// player's input. While anything sounds, it wakes often enough to keep the
// worklet fed; the sound is fed only before a wait's deadline, so a wait
// that ends late never has it rendered past the tone the game starts next.
class PagePacer : public Pacer {
 public:
  double wallUnits() override { return rr_page_wall_ms() / 1000.0 / kUnitSeconds; }
  bool sleepFor(double seconds) override {
    if (takeWake()) return true;
    if (seconds <= 0) return false;
    const double feedLimit = feed_ ? feed_() : 1e9;
    rr_page_sleep(std::min({seconds, feedLimit, 60.0}) * 1000);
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
    if (const auto rows = picture_.update(raster)) rr_page_show(rows->first, rows->count, picture_.rgba());
  }
  ToneSink* toneSink() override { return &audio_; }
  Pacer* pacer() override { return &pacer_; }
  void reportHeld(std::string_view hint) override { rr_page_hold_report(std::string(hint).c_str()); }
  void runEnded() override {}

  // Sound follows the clock the session runs.
  void follow(Clock& clock) {
    pacer_.setFeed([this, &clock] { return audio_.feed(clock.scheduleNow()) * kUnitSeconds; });
  }
  double gameTime() const { return gameTime_; }

 private:
  WebAudio audio_;
  PagePacer pacer_;
  PagePicture picture_;
  double gameTime_ = 0;
};

struct Page {
  PageHost host;
  std::optional<Session> session;
  bool ended = false;
};

Page& thePage() {
  static Page instance;
  return instance;
}

std::string& answer() {
  static std::string text;
  return text;
}

int run() {
  RunOptions options;
  options.reads.demo = rr_page_option("demo") > 0;
  if (char* text = rr_page_script()) {
    // Under the player's own file name, so messages about it name it.
    char* name = rr_page_script_name();
    options.reads.replayPath = name;
    std::free(name);
    page::putFile(options.reads.replayPath, text);
    std::free(text);
    options.reads.demo = false;
  }
  options.writes.recordPath = kRecordFile;
  if (rr_page_option("trace") > 0) options.writes.tracePath = kTraceFile;

  Page& p = thePage();
  Session& session = p.session.emplace(options, p.host);
  std::ostringstream errors;
  if (!session.open(errors)) {
    p.ended = true;
    rr_page_ended("refused", 2, errors.str().c_str());
    return 2;
  }
  p.host.follow(session.scheduleClock());
  session.play(gameFor(options.reads.demo));
  const int status = session.finish(errors);
  p.ended = true;
  rr_page_ended(session.outcome().describe().c_str(), status, errors.str().c_str());
  return status;
}

// Every key, button and touch goes through the player's controls
// (run/controls.h); the page shows what they say. What a press did, as bits:
// 1 it was taken (the browser's own use of the key is to be prevented),
// 2 what the page shows changed (rr_web_paused, rr_web_paused_line,
// rr_web_title_hint, rr_web_sound_on), 4 full screen, 8 save a picture,
// 16 the key went to the game (and repeats while held).
std::string& said() {
  static std::string text;
  return text;
}

int flagsOf(const Handled& handled) {
  said() = handled.said;
  return (handled.taken ? 1 : 0) | (handled.changed ? 2 : 0) |
         (handled.hostAction == Action::fullscreen ? 4 : 0) |
         (handled.hostAction == Action::screenshot ? 8 : 0) | (handled.repeat ? 16 : 0);
}
Controls* controls() {
  Page& p = thePage();
  return p.session && !p.ended ? &p.session->controls() : nullptr;
}

}  // namespace
}  // namespace rr

extern "C" {

// A key by its name in the bindings ("p", "ctrl+m", "f11", "" for none) and
// what it gives the game: a character code, or 0 and a scan code, or -1 for
// nothing (its character comes next, through rr_web_key).
EMSCRIPTEN_KEEPALIVE int rr_web_key_named(const char* name, int code, int scan) {
  rr::Controls* c = rr::controls();
  if (!c) return 0;
  std::optional<rr::Key> key;
  if (code > 0 && code < 256) key = rr::Key::character(static_cast<unsigned char>(code));
  else if (code == 0 && scan > 0 && scan < 256) key = rr::Key::scan(static_cast<unsigned char>(scan));
  return rr::flagsOf(c->key({name, key}));
}
// A key known by what it types: a character code, or 0 and a scan code.
EMSCRIPTEN_KEEPALIVE int rr_web_key(int code, int scan) {
  rr::Controls* c = rr::controls();
  if (!c) return 0;
  if (code > 0 && code < 256) return rr::flagsOf(c->typed(rr::Key::character(static_cast<unsigned char>(code))));
  if (code == 0 && scan > 0 && scan < 256) return rr::flagsOf(c->typed(rr::Key::scan(static_cast<unsigned char>(scan))));
  return 0;
}
// The break key (Ctrl+C, Ctrl+Break, the touch button); it ends a pause.
EMSCRIPTEN_KEEPALIVE int rr_web_break() {
  rr::Controls* c = rr::controls();
  return c ? rr::flagsOf(c->key({"", rr::Key::breakKey()})) : 0;
}
// An action by its name in the settings ("pause", "mute", "throttle_up", ...):
// the page's buttons and touches.
EMSCRIPTEN_KEEPALIVE int rr_web_action(const char* name) {
  rr::Controls* c = rr::controls();
  const auto action = rr::actionNamed(name);
  return c && action ? rr::flagsOf(c->act(*action)) : 0;
}
// The page was hidden or shown again (as the window's focus).
EMSCRIPTEN_KEEPALIVE int rr_web_focus(int has) {
  rr::Controls* c = rr::controls();
  return c ? rr::flagsOf(c->focus(has != 0)) : 0;
}
// Pauses or goes on (a replay's and the demo's clock too); answers whether
// the game is paused now. The game and its recording see nothing of it.
EMSCRIPTEN_KEEPALIVE int rr_web_pause(int on) {
  rr::Controls* c = rr::controls();
  if (!c) return 0;
  if (c->paused() != (on != 0)) c->act(rr::Action::pause);
  return c->paused() ? 1 : 0;
}
// What the controls say, for the page to show.
EMSCRIPTEN_KEEPALIVE int rr_web_paused() {
  rr::Controls* c = rr::controls();
  return c && c->paused() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int rr_web_sound_on() {
  rr::Controls* c = rr::controls();
  return c && c->soundOn() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* rr_web_paused_line() {
  rr::Controls* c = rr::controls();
  rr::answer() = c ? c->pausedLine() : "";
  return rr::answer().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rr_web_title_hint() {
  rr::Controls* c = rr::controls();
  rr::answer() = c ? c->titleHint() : "";
  return rr::answer().c_str();
}
// The line the last press had for the player ("sound off", "speed 2x"), or "".
EMSCRIPTEN_KEEPALIVE const char* rr_web_said() { return rr::said().c_str(); }
// Ends the run (its recording then closes with a stop line).
EMSCRIPTEN_KEEPALIVE void rr_web_close() {
  auto& p = rr::thePage();
  if (!p.session || p.ended) return;
  p.session->close();
}
// The game's time at the last picture shown.
EMSCRIPTEN_KEEPALIVE double rr_web_now() { return rr::thePage().host.gameTime(); }
// The recording, once the run has ended.
EMSCRIPTEN_KEEPALIVE const char* rr_web_recording() {
  rr::answer() = rr::page::file(rr::kRecordFile);
  return rr::answer().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rr_web_trace() {
  rr::answer() = rr::page::file(rr::kTraceFile);
  return rr::answer().c_str();
}
// The four display colours, three bytes each.
EMSCRIPTEN_KEEPALIVE const void* rr_web_palette() { return rr::kPalette.data(); }
// Where the picture goes in a canvas of w x h: x, y, w, h and the whole-number
// factors, as in the window.
EMSCRIPTEN_KEEPALIVE const int* rr_web_layout(int width, int height) {
  static int out[6];
  const rr::PictureLayout layout = rr::layoutPicture(width, height, false, false);
  const int values[6] = {layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h, layout.factorX,
                         layout.factorY};
  std::copy(std::begin(values), std::end(values), out);
  return out;
}

}  // extern "C"

int main() { return rr::run(); }
