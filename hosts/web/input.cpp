// The page's input: the browser's keys, touch buttons and pad buttons handed
// over by the page's script, turned here into the game's keys (with the PC's
// repeat) and the player's actions, by the run's bindings.
#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <string>

#include "hosts/web/keys.h"
#include "hosts/web/page_run.h"
#include "present/key_repeat.h"

namespace rr {
namespace {

// What the page does after an input, as the page's script knows it.
enum Outcome : int {
  notOurs = 0,     // the browser may have it
  taken = 1,       // the game's (or nobody's) now
  muteChanged = 2,
  fullscreen = 3,
  screenshot = 4,
  pauseChanged = 5,
  breakPressed = 6,
};

KeyRepeat& repeat() {
  static KeyRepeat instance;
  return instance;
}

// Keys handed to the game, repeats included (the tests count them).
int pressed = 0;

void press(Session& session, Key key) {
  ++pressed;
  session.press(key);
}

int idOf(const char* code) { return static_cast<int>(std::hash<std::string>{}(code) & 0x7fffffff); }

std::uint64_t ms(double now) { return static_cast<std::uint64_t>(now < 0 ? 0 : now); }

int doAction(Action action, Session& session, double now, int id) {
  switch (action) {
    case Action::throttleUp:
    case Action::throttleDown: {
      const Key key = Key::character(action == Action::throttleUp ? '6' : '4');
      if (session.paused()) return taken;  // a paused game takes no keys
      press(session, key);
      repeat().hold(id, key, ms(now));
      return taken;
    }
    case Action::pause:
      repeat().stop();
      session.setPaused(!session.paused());
      return pauseChanged;
    default: break;  // the page's own: mute, full screen, screenshot
  }
  return taken;
}

}  // namespace
}  // namespace rr

extern "C" {

// A key went down: KeyboardEvent.key, .code (or the touch button's own id),
// the modifiers (keys.h) and the page's clock in milliseconds.
EMSCRIPTEN_KEEPALIVE int rr_web_key_down(const char* key, const char* code, int modifiers, double now) {
  const rr::PageKey pressed = rr::pageKey(key, code, static_cast<unsigned>(modifiers));
  rr::Session* session = rr::page::live();
  if (pressed.breakKey) {
    if (!session) return rr::taken;
    rr::repeat().stop();
    session->setPaused(false);  // the break goes on from a pause
    session->press(rr::Key::breakKey());
    return rr::breakPressed;
  }
  const auto action = pressed.name.empty() ? std::nullopt : rr::page::run().options.bindings.actionOfKey(pressed.name);
  if (action == rr::Action::mute) {
    rr::page::run().muted = !rr::page::run().muted;
    return rr::muteChanged;
  }
  if (action == rr::Action::fullscreen) return rr::fullscreen;
  if (action == rr::Action::screenshot) return rr::screenshot;
  if (!pressed.key && !action) return rr::notOurs;
  if (!session) return rr::taken;
  if (action) return rr::doAction(*action, *session, now, rr::idOf(code));
  if (session->paused()) return rr::taken;  // a paused game takes no keys
  rr::press(*session, *pressed.key);
  rr::repeat().hold(rr::idOf(code), *pressed.key, rr::ms(now));
  return rr::taken;
}
EMSCRIPTEN_KEEPALIVE void rr_web_key_up(const char* code) { rr::repeat().release(rr::idOf(code)); }
// A held key's repeat: presses it if due at `now`; answers the milliseconds
// to the next repeat, or -1 when no key repeats.
EMSCRIPTEN_KEEPALIVE double rr_web_repeat(double now) {
  if (const auto key = rr::repeat().due(rr::ms(now))) {
    rr::Session* session = rr::page::live();
    if (session && !session->paused()) rr::press(*session, *key);
    else rr::repeat().stop();
  }
  const auto next = rr::repeat().deadline();
  return next ? static_cast<double>(*next) - now : -1;
}
// The page lost the focus or was hidden: no key is held any more.
EMSCRIPTEN_KEEPALIVE void rr_web_release_all() { rr::repeat().stop(); }
// Pauses or resumes the game's clock (a replay's and the demo's too); answers
// whether the game is paused now. The game and its recording see nothing of it.
EMSCRIPTEN_KEEPALIVE int rr_web_pause(int on) {
  rr::Session* session = rr::page::live();
  if (!session) return 0;
  rr::repeat().stop();
  session->setPaused(on != 0);
  return session->paused() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int rr_web_paused() {
  rr::Session* session = rr::page::live();
  return session && session->paused() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int rr_web_mute(int on) {
  rr::page::run().muted = on != 0;
  return on;
}
EMSCRIPTEN_KEEPALIVE int rr_web_keys_pressed() { return rr::pressed; }
EMSCRIPTEN_KEEPALIVE int rr_web_muted() { return rr::page::run().muted ? 1 : 0; }

}  // extern "C"
