// The player's input, passed on as the browser reports it: keys (key, code,
// modifiers), the touch buttons and the pause button. What each does, and a
// held key's repeat, the C++ side decides (input.cpp); the page then does
// what only a page can (sound, full screen, saving the picture) and shows
// the pause.
(function (page) {
  'use strict';
  const TAKEN = 1, CHANGED = 2, FULL = 4, SCREENSHOT = 8;
  let repeatTimer = 0;

  // The repeat's next press, when the C++ side says one is due.
  function scheduleRepeat() {
    clearTimeout(repeatTimer);
    const delay = Module._rr_web_repeat(performance.now());
    if (delay >= 0) repeatTimer = setTimeout(scheduleRepeat, Math.ceil(delay));
  }
  page.releaseAll = () => {
    clearTimeout(repeatTimer);
    if (page.ready) Module._rr_web_release_all();
  };
  // Shows what the controls say: the pause, the sound.
  page.showState = () => {
    const paused = page.ready && page.paused();
    page.$('paused').hidden = !paused;
    if (paused) page.$('paused').textContent = UTF8ToString(Module._rr_web_paused_line());
    page.$('pause').textContent = paused ? 'Go on' : 'Pause';
    page.updateSound();
  };
  // Carries out what the controls answered for an input (input.cpp's bits);
  // answers whether the input was taken.
  page.apply = (flags) => {
    if (flags & CHANGED) page.showState();
    if (flags & FULL) page.fullScreen();
    if (flags & SCREENSHOT) page.savePicture();
    const said = UTF8ToString(Module._rr_web_said());
    if (said) page.say(said);
    scheduleRepeat();
    return (flags & TAKEN) !== 0;
  };
  const apply = page.apply;
  // A key or button going down, by its name and its own id (which its going up names).
  page.press = (key, code, modifiers = 0) => {
    if (!page.ready) return false;
    return apply(page.call(Module._rr_web_key_down, key, code, modifiers, performance.now()));
  };
  page.lift = (code) => {
    if (page.ready) page.call(Module._rr_web_key_up, code);
  };
  page.hideStart = () => {
    page.$('start').hidden = true;
  };

  const modifiersOf = (event) => (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
    (event.metaKey ? 8 : 0) | (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0);
  const taken = new Set();  // keys down that were the game's
  window.addEventListener('keydown', (event) => {
    if (event.target && event.target.tagName === 'INPUT') return;
    page.unlockAudio();
    page.hideStart();
    const code = event.code || event.key;
    // The browser's own repeat is not the PC's: the C++ side repeats.
    if (event.repeat) {
      if (taken.has(code)) event.preventDefault();
      return;
    }
    if (page.press(event.key, code, modifiersOf(event))) {
      event.preventDefault();
      taken.add(code);
    }
  });
  window.addEventListener('keyup', (event) => {
    const code = event.code || event.key;
    taken.delete(code);
    page.lift(code);
  });
  // The page losing the focus (another window, a hidden tab) is a window
  // losing it: no key stays held, and the controls pause a game played by
  // hand until the player is back.
  let focused = true;
  const setFocus = (has) => {
    if (has === focused) return;
    focused = has;
    if (!has) page.releaseAll();
    if (page.ready) apply(Module._rr_web_focus(has ? 1 : 0, performance.now()));
  };
  window.addEventListener('blur', () => setFocus(false));
  window.addEventListener('focus', () => setFocus(document.visibilityState === 'visible'));
  document.addEventListener('visibilitychange', () => setFocus(document.visibilityState === 'visible' && document.hasFocus()));

  // Touch buttons: each a key by its binding name ("4", "6", "space").
  for (const button of document.querySelectorAll('[data-key]')) {
    const name = button.dataset.key, id = 'touch-' + name;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      page.unlockAudio();
      page.hideStart();
      page.press(name === 'space' ? ' ' : name, id);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, () => page.lift(id));
  }
  page.$('break').addEventListener('pointerdown', (event) => {
    event.preventDefault();
    page.press('c', 'touch-break', 1);
  });
  page.button('pause', () => {
    if (page.ready) apply(page.call(Module._rr_web_action, 'pause', performance.now()));
  });
  page.button('begin', () => {
    page.unlockAudio();
    page.hideStart();
    page.$('screen').focus();
  });
  if (matchMedia('(pointer: coarse)').matches) {
    document.body.classList.add('touch');
    if (!page.running) page.say(page.startText(0));
  }
})(Module.rrPage);
