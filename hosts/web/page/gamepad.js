// Gamepads through the browser's Gamepad API. The browser tells of a pad only
// by being read, so the page reads the pads once a frame, but only while one
// is connected; each button's change goes to the C++ side by SDL's name for
// it, where the same rules as the window's decide what it does.
(function (page) {
  'use strict';
  // The standard mapping's buttons, by index.
  const NAMES = ['a', 'b', 'x', 'y', 'leftshoulder', 'rightshoulder', '', '', 'back', 'start', 'leftstick',
    'rightstick', 'dpup', 'dpdown', 'dpleft', 'dpright', 'guide'];
  const held = new Map();  // pad index -> the buttons down
  let reading = 0;

  function read() {
    reading = 0;
    let any = false;
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected) continue;
      any = true;
      const down = held.get(pad.index) || new Set();
      held.set(pad.index, down);
      pad.buttons.forEach((button, i) => {
        const name = NAMES[i];
        if (!name || button.pressed === down.has(name)) return;
        if (button.pressed) {
          down.add(name);
          page.unlockAudio();
          page.hideStart();
          if (page.ready) page.apply(page.call(Module._rr_web_pad_down, pad.index, name, performance.now()));
        } else {
          down.delete(name);
          if (page.ready) page.call(Module._rr_web_pad_up, pad.index, name);
        }
      });
    }
    if (any) reading = requestAnimationFrame(read);
  }
  page.padsRead = () => reading !== 0;
  window.addEventListener('gamepadconnected', () => {
    if (!reading) reading = requestAnimationFrame(read);
  });
  window.addEventListener('gamepaddisconnected', (event) => {
    held.delete(event.gamepad.index);
    if (page.ready) Module._rr_web_pad_removed(event.gamepad.index);
  });
})(Module.rrPage);
