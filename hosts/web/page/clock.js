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

  let wakeSleeper = null;
  page.sleep = (ms) => new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      if (wakeSleeper === done) wakeSleeper = null;
      resolve();
    };
    // Whole milliseconds, rounded up: a timer that fires a fraction early
    // costs one more wake for the rest.
    const timer = setTimeout(done, Math.min(Math.ceil(ms), 0x7fffffff));
    wakeSleeper = done;
  });
  page.wake = () => {
    if (wakeSleeper) wakeSleeper();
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
