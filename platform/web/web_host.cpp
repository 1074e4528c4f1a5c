// The page's host: the game on the page's thread, its waits handed back to
// the browser (Asyncify), the raster and the sound given to page.js, the
// keys taken from it. What the page asked for (a replay, the demo, a trace
// for the tests) comes from page.js before the run starts.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "game/autopilot.h"
#include "game/steps.h"
#include "platform/files/key_recorder.h"
#include "platform/files/key_script.h"
#include "platform/program.h"
#include "platform/sdl/window_layout.h"
#include "platform/trace.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_clock.h"

// clang-format off
EM_JS(double, rr_page_wall_ms, (), { return Module.rrPage.wallMs(); });
// Suspends the calling C++ code until the page's promise settles. The page can call exported
// functions such as rr_web_key() meanwhile, so those must not sleep themselves.
EM_ASYNC_JS(void, rr_page_sleep, (double ms), { await Module.rrPage.sleep(ms); });
EM_JS(void, rr_page_wake, (), { Module.rrPage.wake(); });
EM_JS(void, rr_page_show, (const std::uint8_t* raster), { Module.rrPage.show(raster); });
EM_JS(int, rr_page_audio_running, (), { return Module.rrPage.audioRunning() ? 1 : 0; });
// The address counts bytes and HEAPF32 counts floats, hence the shift: address 4096 is element
// 1024. slice() copies, so the page's samples outlive the C++ buffer.
EM_JS(void, rr_page_post, (double first, const float* samples, int count), {
  Module.rrPage.postSamples(first, HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_JS(int, rr_page_option, (const char* name), { return Module.rrPage.option(UTF8ToString(name)); });
// Returns 0 when the page has no script, otherwise a malloc'd copy that the caller must free. The
// extra byte holds the closing zero.
EM_JS(char*, rr_page_script, (), {
  const text = Module.rrPage.script();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, rr_page_error, (const char* text), { Module.rrPage.error(UTF8ToString(text)); });
EM_JS(void, rr_page_ended, (const char* outcome, int status), { Module.rrPage.ended(UTF8ToString(outcome), status); });
// clang-format on

namespace rr {
namespace {

// Three break presses within this time end the run at once.
constexpr double kBreakBurstMs = 1000;

// Ties the page to the platform for one run. While run() is suspended in a sleep, the page calls
// key(), breakKey() and close(), which act on the same platform and clock. The clock's hooks keep
// the object's address, so it must not be moved or copied.
class PageHost {
 public:
  PageHost();
  int run();

  void key(int code, int scan);
  void breakKey();
  void close() { clock_.close(); }
  std::string recording() const { return recorder_.text(stopTime_); }
  std::string traceText() const { return traceOut_.str(); }
  double now() { return clock_.now(); }

 private:
  void showIfChanged();
  bool scripted() const { return scripted_; }

  WebAudio audio_;
  WebClock clock_;
  Platform platform_;
  KeyRecorder recorder_;
  std::ostringstream traceOut_;
  Trace trace_;
  // The generation last shown plus one, so 0 means that nothing has been shown yet.
  std::uint64_t shown_ = 0;
  bool scripted_ = false;
  bool demo_ = false;
  bool ended_ = false;
  bool burst_ = false;
  std::optional<std::int64_t> stopTime_;  // where the recording ends, once the run has
  std::deque<double> breaks_;
};

double wallUnits() { return rr_page_wall_ms() / 1000.0 / kUnitSeconds; }

// clock_ is declared before platform_ and trace_ because both take it. The sound is fed up to the
// wall time less the stalls, which keeps it on the game's time scale.
PageHost::PageHost()
    : audio_([](std::int64_t first, std::span<const float> samples) {
               rr_page_post(static_cast<double>(first), samples.data(), static_cast<int>(samples.size()));
             },
             [] { return rr_page_audio_running() != 0; }),
      clock_({.wall = wallUnits,
              .sleep = [](double units) { rr_page_sleep(std::min(units * kUnitSeconds * 1000, 1e9)); },
              .wakeSleeper = [] { rr_page_wake(); },
              .beforeWait = [this] { showIfChanged(); },
              .duringWait = [this] { return audio_.feed(clock_.wallNow() - clock_.stallOffset()); }}),
      platform_(clock_),
      trace_(clock_, traceOut_) {}

void PageHost::showIfChanged() {
  const std::uint64_t generation = platform_.screen.generation() + 1;
  if (generation == shown_) return;
  shown_ = generation;
  rr_page_show(platform_.screen.raster().data());
}

void PageHost::key(int code, int scan) {
  // In a scripted run the player's keys are dropped, so the script alone plays; breakKey() still
  // works.
  if (ended_ || scripted_) return;
  // The scan code counts only when the character code is 0. Values outside 1 to 255 are dropped
  // before the cast could wrap them.
  if (code > 0 && code < 256) platform_.keyboard.press(Key::character(static_cast<unsigned char>(code)));
  else if (code == 0 && scan > 0 && scan < 256) platform_.keyboard.press(Key::scan(static_cast<unsigned char>(scan)));
}

void PageHost::breakKey() {
  if (ended_) return;
  const double now = rr_page_wall_ms();
  breaks_.push_back(now);
  while (!breaks_.empty() && now - breaks_.front() >= kBreakBurstMs) breaks_.pop_front();
  // Presses a full second old are gone by now: at 0, 400 and 900 ms the third ends the run, while
  // at 0, 400 and 1000 ms only two are left.
  if (breaks_.size() >= 3) {
    // Closing the clock makes its waits throw a plain close, so this flag lets run() report a
    // break instead.
    burst_ = true;
    clock_.close();
    return;
  }
  platform_.keyboard.press(Key::breakKey());
}

int PageHost::run() {
  demo_ = rr_page_option("demo") > 0;
  if (char* text = rr_page_script()) {
    const std::string script(text);
    std::free(text);
    auto parsed = parseKeyScript(script);
    // A script that cannot be read ends the run before the game starts, with the line and reason
    // given to the page.
    if (const auto* error = std::get_if<KeyScriptError>(&parsed)) {
      rr_page_error(("line " + std::to_string(error->line) + ": " + error->reason).c_str());
      return 2;
    }
    clock_.setScript(std::move(std::get<KeyScript>(parsed)));
    scripted_ = true;
  } else if (demo_) {
    clock_.setScript(demoTitleKeys());
    scripted_ = true;
  }
  recorder_.attach(platform_);
  if (rr_page_option("trace") > 0) platform_.setTrace(&trace_);
  platform_.speaker.setSink(&audio_);

  Autopilot pilot;
  Outcome outcome = runProgram(platform_, [&](Platform& p) {
    // In the demo the autopilot is shown each step together with the platform; the scripted keys
    // only cover the title.
    if (demo_) runGame(p, [&](Step step) { pilot.observe(step, p); });
    else runGame(p);
  });
  if (burst_) outcome = {Outcome::Kind::breakKey, {}, "*Break*"};
  // From here on key() and breakKey() ignore the page.
  ended_ = true;
  // Until this is set, recording() passes an empty stop time, so the page can also ask for the
  // recording in mid-run.
  stopTime_ = recordingStopTime(outcome, clock_.now());
  showIfChanged();
  if (platform_.trace) trace_.write("end " + outcome.describe());
  rr_page_ended(outcome.describe().c_str(), outcome.exitStatus());
  return outcome.exitStatus();
}

// Empty until main() fills it. The exported functions check for that, so an early call from the
// page does nothing, or answers 0 or an empty text.
std::optional<PageHost>& host() {
  static std::optional<PageHost> instance;
  return instance;
}

// Keeps the text behind the pointer given to the page. rr_web_recording() and rr_web_trace() share
// it, so a pointer from either is good only until the next call of one of them.
std::string& answer() {
  static std::string text;
  return text;
}

}  // namespace
}  // namespace rr

extern "C" {

EMSCRIPTEN_KEEPALIVE void rr_web_key(int code, int scan) {
  if (auto& h = rr::host()) h->key(code, scan);
}
EMSCRIPTEN_KEEPALIVE void rr_web_break() {
  if (auto& h = rr::host()) h->breakKey();
}
EMSCRIPTEN_KEEPALIVE void rr_web_close() {
  if (auto& h = rr::host()) h->close();
}
EMSCRIPTEN_KEEPALIVE double rr_web_now() {
  auto& h = rr::host();
  return h ? h->now() : 0;
}
// The recording so far as a key script.
EMSCRIPTEN_KEEPALIVE const char* rr_web_recording() {
  auto& h = rr::host();
  rr::answer() = h ? h->recording() : std::string();
  return rr::answer().c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rr_web_trace() {
  auto& h = rr::host();
  rr::answer() = h ? h->traceText() : std::string();
  return rr::answer().c_str();
}
// The four display colours, three bytes each.
EMSCRIPTEN_KEEPALIVE const void* rr_web_palette() { return rr::kPalette.data(); }
// Where the picture goes in a canvas of w x h: x, y, w, h and the whole-number
// factors, as in the window.
EMSCRIPTEN_KEEPALIVE const int* rr_web_layout(int width, int height) {
  // Static so that the pointer outlives the call; the next call overwrites the six values.
  static int out[6];
  const rr::PictureLayout layout = rr::layoutPicture(width, height, false, false);
  const int values[6] = {layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h, layout.factorX,
                         layout.factorY};
  std::copy(std::begin(values), std::end(values), out);
  return out;
}

}  // extern "C"

int main() {
  // Built in place rather than moved in, so the address held by the clock's hooks stays right.
  rr::host().emplace();
  return rr::host()->run();
}
