// The game's wall clock and its sleeps: the clock stands still while the tab
// is hidden (a browser barely runs a hidden tab's timers; a game played by
// hand is paused then anyway, input.js, but the demo and a replay go on when
// shown); a sleep returns to the browser until its time or the player's input.
(function (page) {
  'use strict';
  let origin = null, hiddenSince = document.hidden ? performance.now() : null, hiddenTotal = 0;
  page.wallMs = () => {
    const now = performance.now();
    if (origin === null) origin = now;
    const hidden = hiddenTotal + (hiddenSince !== null ? now - hiddenSince : 0);
    return Math.max(0, now - origin - hidden);
  };

  // One sleep at a time: the game's. Its timer calls back with nothing of
  // the game's on the stack; a wake from the player's input may come from
  // inside the game's own code (a key handled), so it calls back a moment later.
  let sleeper = null, timer = 0;
  const rise = () => {
    const wakeUp = sleeper;
    sleeper = null;
    if (wakeUp) wakeUp();
  };
  page.sleep = (ms, wakeUp) => {
    sleeper = wakeUp;
    // Whole milliseconds, rounded up: a timer that fires a fraction early
    // costs one more wake for the rest.
    timer = setTimeout(rise, Math.min(Math.ceil(ms), 0x7fffffff));
  };
  page.wake = () => {
    if (sleeper) {
      queueMicrotask(() => {
        clearTimeout(timer);
        rise();
      });
    }
  };

  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.visibilityState === 'hidden') {
      if (hiddenSince === null) hiddenSince = now;
    } else if (hiddenSince !== null) {
      hiddenTotal += now - hiddenSince;
      hiddenSince = null;
      page.wake();
    }
  });
})(Module.rrPage);
