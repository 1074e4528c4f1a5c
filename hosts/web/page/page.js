// The page around the game: the object the host (host.cpp) calls, the status
// line and the buttons. The other scripts of this folder add the clock, the
// picture, the sound, the input and the files to it; the C++ side decides
// everything a player's rules say.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const page = {
    $,
    params: new URLSearchParams(location.search),
    ready: false,    // the game's runtime is up
    running: false,  // a run is under way
    say(text) {
      $('status').textContent = text;
    },
    // A C++ function with string arguments.
    call(fn, ...args) {
      const held = [];
      const values = args.map((a) => {
        if (typeof a !== 'string') return a;
        const size = lengthBytesUTF8(a) + 1;
        const at = _malloc(size);
        stringToUTF8(a, at, size);
        held.push(at);
        return at;
      });
      try {
        return fn(...values);
      } finally {
        held.forEach((at) => _free(at));
      }
    },
    // The break's or a fatal error's report stays until a key.
    holdReport(hint) {
      page.held = true;
      page.say(hint);
    },
    // A run starts: 0 the player's game, 1 the demo, 2 a replay.
    started(kind) {
      page.running = true;
      page.outcome = page.status = null;
      page.held = false;
      page.runs++;
      $('again').hidden = true;
      $('link').hidden = true;
      page.say(page.startText(kind));
    },
    // What the status line says as a run starts (0 the player's game, 1 the
    // demo, 2 a replay): on a touch screen it names the buttons.
    startText(kind) {
      return (document.body.classList.contains('touch')
        ? ['The 4 and 6 buttons set the throttle; Pause pauses; Break is the break key.',
          'The demo plays by itself; Break stops it.', 'Replaying the key script; Break stops it.']
        : ['Keys 4 and 6 set the throttle; P pauses; Ctrl+C is the break key.',
          'The demo plays by itself; Enter takes it over; Ctrl+C stops it.',
          'Replaying the key script; Enter takes it over; Ctrl+C stops it.'])[kind];
    },
    ended(outcome, status, errors) {
      page.running = false;
      page.releaseAll();
      page.showState();
      page.outcome = outcome;
      page.status = status;
      page.errors = errors || '';
      const problems = page.errors.split('\n').filter((line) => line && !line.endsWith('*Break*'));
      page.say(problems.length ? problems.join(' ') : 'Game over (' + outcome + ').');
      $('again').hidden = status === 2 && outcome === 'refused' && page.runs === 0;
      $('link').hidden = outcome === 'refused';
      page.endedHook();
    },
    endedHook() {},
    // For the tests and the measurements.
    firstPictureMs: null,
    runtimeMs: null,
    firstShowMs: null,
    keysSent: () => Module._rr_web_keys_pressed(),
    runs: 0,
    outcome: null,
    held: false,
    status: null,
    now: () => Module._rr_web_now(),
    paused: () => Module._rr_web_paused() !== 0,
    trace: () => UTF8ToString(Module._rr_web_trace()),
  };
  Module.rrPage = page;

  function button(id, action) {
    $(id).addEventListener('click', (event) => {
      event.currentTarget.blur();
      action();
    });
  }
  page.button = button;
  // Both leave a run link behind (#run=CODE), which would replay again.
  button('demo', () => {
    location.assign(location.pathname + '?demo');
  });
  button('again', () => {
    location.assign(location.pathname);
  });
  // A run link opened in this page's tab changes only the fragment: load it.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#run=')) location.reload();
  });
  // A browser will not load the game's WebAssembly into a page opened from a
  // file: say so where the Start button would be.
  if (location.protocol === 'file:') {
    $('begin').hidden = true;
    $('fromFile').hidden = false;
  }
  // Kept for playing offline (service_worker.js), once the title is up.
  page.registerWorker = () => {
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
      navigator.serviceWorker.register('service_worker.js').catch(() => {});
  };
  Module.onRuntimeInitialized = () => {
    page.ready = true;
    page.runtimeMs = performance.now();
    page.place();  // the canvas's size, before the first picture is drawn
  };
})();
