// The page's input: the browser's keys, touch buttons and pad buttons handed
// over by the page's script, named here (keys.h) and given to the player's
// controls (run/controls.h), with the PC's repeat for the key a press gave
// the game. The page then shows what the controls say.
#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <string>

#include "hosts/web/keys.h"
#include "hosts/web/page_run.h"
#include "present/key_repeat.h"
#include "present/pad_rules.h"
#include "run/controls.h"

namespace rr {
namespace {

KeyRepeat& repeat() {
  static KeyRepeat instance;
  return instance;
}

// Keys handed to the game, repeats included (the tests count them).
int pressed = 0;

std::string& answer() {
  static std::string text;
  return text;
}

Controls* controls() {
  Session* session = page::live();
  return session ? &session->controls() : nullptr;
}

// The pads' rules follow the run's bindings.
PadRules& padRules() {
  static PadRules rules{page::run().options.input.bindings, page::run().options.reads.watching()};
  return rules;
}
int padId(int pad, const char* button) { return static_cast<int>((std::hash<std::string>{}(button) + pad * 977) & 0x7fffffff) | 0x40000000; }

int idOf(const char* code) { return static_cast<int>(std::hash<std::string>{}(code) & 0x7fffffff); }
std::uint64_t ms(double now) { return static_cast<std::uint64_t>(now < 0 ? 0 : now); }

// What a press did, as bits for the page: 1 it was taken (the browser's own
// use of the key is to be prevented), 2 what the page shows changed
// (rr_web_paused, rr_web_paused_line, rr_web_title_hint, rr_web_sound_on),
// 4 full screen, 8 save a picture, 16 the key went to the game (and repeats
// while held). The line the controls had for the player: rr_web_said.
int flagsOf(const Handled& handled, int id, double now) {
  answer() = handled.said;
  if (handled.repeat) {
    ++pressed;
    if (id >= 0) repeat().hold(id, *handled.repeat, ms(now));
  }
  if (handled.changed) repeat().stop();
  return (handled.taken ? 1 : 0) | (handled.changed ? 2 : 0) | (handled.hostAction == Action::fullscreen ? 4 : 0) |
         (handled.hostAction == Action::screenshot ? 8 : 0) | (handled.repeat ? 16 : 0);
}

}  // namespace
}  // namespace rr

extern "C" {

// A key went down: KeyboardEvent.key, .code (or a touch button's own id),
// the modifiers (keys.h) and the page's clock in milliseconds.
EMSCRIPTEN_KEEPALIVE int rr_web_key_down(const char* key, const char* code, int modifiers, double now) {
  const rr::PageKey pressed = rr::pageKey(key, code, static_cast<unsigned>(modifiers));
  rr::Controls* c = rr::controls();
  if (!c) return pressed.breakKey || pressed.key ? 1 : 0;
  if (pressed.breakKey) return rr::flagsOf(c->key({"", rr::Key::breakKey()}), -1, now);
  return rr::flagsOf(c->key({pressed.name, pressed.key}), rr::idOf(code), now);
}
EMSCRIPTEN_KEEPALIVE void rr_web_key_up(const char* code) { rr::repeat().release(rr::idOf(code)); }
// An action by its name in the settings ("pause", "mute", ...): the page's buttons.
EMSCRIPTEN_KEEPALIVE int rr_web_action(const char* name, double now) {
  rr::Controls* c = rr::controls();
  const auto action = rr::actionNamed(name);
  return c && action ? rr::flagsOf(c->act(*action), -1, now) : 0;
}
// The page was hidden or shown again, as a window's focus.
EMSCRIPTEN_KEEPALIVE int rr_web_focus(int has, double now) {
  rr::repeat().stop();
  rr::Controls* c = rr::controls();
  return c ? rr::flagsOf(c->focus(has != 0), -1, now) : 0;
}
// A held key's repeat: gives it to the game if due at `now`; answers the
// milliseconds to the next repeat, or -1 when no key repeats.
EMSCRIPTEN_KEEPALIVE double rr_web_repeat(double now) {
  rr::Controls* c = rr::controls();
  if (!c || c->paused()) rr::repeat().stop();
  if (const auto key = rr::repeat().due(rr::ms(now))) {
    ++rr::pressed;
    rr::page::live()->press(*key);
  }
  const auto next = rr::repeat().deadline();
  return next ? static_cast<double>(*next) - now : -1;
}
// Button `button` (SDL's name: "a", "dpright", "start") of pad `pad` went
// down or up; the pad was unplugged.
EMSCRIPTEN_KEEPALIVE int rr_web_pad_down(int pad, const char* button, double now) {
  rr::Controls* c = rr::controls();
  if (!c) {
    rr::padRules().down(pad, button);  // held all the same, for Back with Start
    return 0;
  }
  const auto handled = rr::padRules().press(pad, button, *c);
  return handled ? rr::flagsOf(*handled, rr::padId(pad, button), now) : 0;
}
EMSCRIPTEN_KEEPALIVE void rr_web_pad_up(int pad, const char* button) {
  rr::padRules().up(pad, button);
  rr::repeat().release(rr::padId(pad, button));
}
EMSCRIPTEN_KEEPALIVE void rr_web_pad_removed(int pad) {
  rr::padRules().removed(pad);
  rr::repeat().stop();
}
// The page lost the focus: no key is held any more.
EMSCRIPTEN_KEEPALIVE void rr_web_release_all() { rr::repeat().stop(); }
// Pauses or goes on (a replay's and the demo's clock too); answers whether
// the game is paused now. The game and its recording see nothing of it.
EMSCRIPTEN_KEEPALIVE int rr_web_pause(int on) {
  rr::Controls* c = rr::controls();
  if (!c) return 0;
  if (c->paused() != (on != 0)) rr::flagsOf(c->act(rr::Action::pause), -1, 0);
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
EMSCRIPTEN_KEEPALIVE int rr_web_muted() {
  rr::Controls* c = rr::controls();
  return c && c->muted() ? 1 : 0;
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
EMSCRIPTEN_KEEPALIVE const char* rr_web_said() { return rr::answer().c_str(); }
EMSCRIPTEN_KEEPALIVE int rr_web_keys_pressed() { return rr::pressed; }

}  // extern "C"
