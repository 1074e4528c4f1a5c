// The page around the game: the canvas, the keys and touch buttons, the sound
// worklet, the files. The host (web_host.cpp) calls Module.rrPage.
(function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const W = 320, H = 200;

  // The 1:1 picture, in the four display colours the core defines.
  const source = document.createElement('canvas');
  source.width = W;
  source.height = H;
  const sourceContext = source.getContext('2d');
  const screen = $('screen');
  // Desynchronized: a drawing reaches the display without a frame of the
  // whole page (style, layout, paint, commit), which cost most of the page's
  // time while riding.
  const screenContext = screen.getContext('2d', { alpha: false, desynchronized: true });
  let placePending = false;
  let ready = false;  // the game's runtime is up
  let running = false;  // and its run has not ended

  // The game's wall clock: stands still while the tab is hidden.
  const speed = Number(params.get('speed')) || 1;
  let origin = null, hiddenSince = document.hidden ? performance.now() : null, hiddenTotal = 0;
  function wallMs() {
    const now = performance.now();
    if (origin === null) origin = now;
    const hidden = hiddenTotal + (hiddenSince !== null ? now - hiddenSince : 0);
    return Math.max(0, now - origin - hidden) * speed;
  }

  let wakeSleeper = null;
  function sleep(ms) {
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        if (wakeSleeper === done) wakeSleeper = null;
        resolve();
      };
      // Whole milliseconds, rounded up: a timer that fires a fraction early
      // costs one more wake for the rest.
      const timer = setTimeout(done, Math.min(Math.ceil(ms / speed), 0x7fffffff));
      wakeSleeper = done;
    });
  }
  function wake() {
    if (wakeSleeper) wakeSleeper();
  }

  // Sharp and 4:3 as in the window: the canvas holds the picture repeated a
  // whole number of times (nearest neighbour), and the browser smooths only
  // the remainder as it scales the canvas to its place on the page. The
  // place follows the page's size; the picture is drawn as it comes.
  let factorX = 0, factorY = 0;
  let dirtyFrom = 0, dirtyTo = H;  // rows still to draw on the page's canvas
  function place() {
    placePending = false;
    if (!ready) return;
    const dpr = window.devicePixelRatio || 1;
    const box = screen.parentElement;
    const bw = Math.max(1, Math.round(box.clientWidth * dpr));
    const bh = Math.max(1, Math.round(box.clientHeight * dpr));
    const at = Module._rr_web_layout(bw, bh) >> 2;
    const [x, y, w, h, fx, fy] = HEAP32.subarray(at, at + 6);
    if (fx !== factorX || fy !== factorY) {
      factorX = fx;
      factorY = fy;
      screen.width = W * fx;
      screen.height = H * fy;
      dirtyFrom = 0;
      dirtyTo = H;
    }
    const style = screen.style;
    const css = (v) => v / dpr + 'px';
    if (style.width !== css(w) || style.height !== css(h) || style.left !== css(x) || style.top !== css(y)) {
      style.width = css(w);
      style.height = css(h);
      style.left = css(x);
      style.top = css(y);
    }
    draw();
  }
  function draw() {
    if (factorX === 0 || dirtyFrom >= dirtyTo) return;
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(source, 0, dirtyFrom, W, dirtyTo - dirtyFrom, 0, dirtyFrom * factorY, W * factorX, (dirtyTo - dirtyFrom) * factorY);
    dirtyFrom = H;
    dirtyTo = 0;
    if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
  }
  function requestPlace() {
    if (!placePending) {
      placePending = true;
      requestAnimationFrame(place);
    }
  }
  if (window.ResizeObserver) new ResizeObserver(requestPlace).observe(screen.parentElement);

  // The rows that changed, as RGBA in the game's memory (page_picture.h).
  function show(first, count, rgba) {
    if (page.firstShowMs === null) page.firstShowMs = performance.now();
    const rows = new Uint8ClampedArray(HEAPU8.buffer, rgba + first * W * 4, count * W * 4);
    sourceContext.putImageData(new ImageData(rows, W, count), 0, first);
    dirtyFrom = Math.min(dirtyFrom, first);
    dirtyTo = Math.max(dirtyTo, first + count);
    // The first picture places the canvas, the title as early as it can be.
    if (factorX === 0) place();
    else draw();
  }

  // Sound: samples from the game's renderer, played by a worklet from a queue.
  // Its source is this function's text, so the page needs no other file.
  function soundWorklet() {
    // The game sends a piece at least every 70 ms: 100 ms stays queued.
    const CUSHION = 4800, TOLERANCE = 2400;
    class RampRiderSound extends AudioWorkletProcessor {
      constructor() {
        super();
        this.pieces = [];
        this.position = null;
        this.port.onmessage = (event) => {
          const { first, samples } = event.data;
          const ideal = first + samples.length - CUSHION;
          // Pieces come as the game's clock reaches their end: play a
          // cushion behind that, and catch up after a pause or a stall.
          if (this.position === null || Math.abs(this.position - ideal) > TOLERANCE) this.position = ideal;
          this.pieces.push({ first, samples });
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        out.fill(0);
        if (this.position === null) return true;
        const start = this.position, end = start + out.length;
        while (this.pieces.length && this.pieces[0].first + this.pieces[0].samples.length <= start) this.pieces.shift();
        for (const piece of this.pieces) {
          if (piece.first >= end) break;
          const from = Math.max(start, piece.first), to = Math.min(end, piece.first + piece.samples.length);
          out.set(piece.samples.subarray(from - piece.first, to - piece.first), from - start);
        }
        this.position = end;
        return true;
      }
    }
    registerProcessor('ramp-rider-sound', RampRiderSound);
  }

  // Muted, the audio context is suspended: no sound work at all, and the
  // game's sound starts again where the game then is.
  let audio = null, audioNode = null, muted = false;
  function unlockAudio() {
    if (audio) {
      if (!muted && !paused && audio.state !== 'running') audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return;
    // 'playback': the queue's cushion is far longer than the device's buffer
    // anyway, and the largest buffer wakes the audio thread least often.
    audio = new Context({ sampleRate: 48000, latencyHint: 'playback' });
    const url = URL.createObjectURL(new Blob(['(' + soundWorklet.toString() + ')()'], { type: 'text/javascript' }));
    audio.audioWorklet.addModule(url).then(() => {
      audioNode = new AudioWorkletNode(audio, 'ramp-rider-sound', { numberOfInputs: 0, outputChannelCount: [1] });
      audioNode.connect(audio.destination);
    });
    if (muted || paused) audio.suspend();
    else audio.resume();
  }
  function postSamples(first, samples) {
    if (page.posted) page.posted.push({ first, samples: samples.slice() });
    audioNode.port.postMessage({ first, samples }, [samples.buffer]);
  }
  function updateSound() {
    if (!audio) return;
    if (muted || paused) audio.suspend();
    else audio.resume();
  }
  function setMuted(on) {
    muted = on;
    updateSound();
    $('mute').textContent = muted ? 'Sound on' : 'Mute';
  }

  // A pause stops the game's clock and its sound; the page says so over the
  // picture, which stays the game's own.
  let paused = false;
  function showPaused(on) {
    paused = on;
    $('paused').hidden = !paused;
    $('pause').textContent = paused ? 'Go on' : 'Pause';
    updateSound();
  }
  function setPaused(on) {
    if (!running) return;
    releaseAll();
    showPaused(Module._rr_web_pause(on ? 1 : 0) !== 0);
  }

  // Keys by the character they type; keys without one by their PC scan code.
  const scanCodes = { ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73,
    PageDown: 81, Insert: 82, Delete: 83 };
  const controlCodes = { Enter: 13, Escape: 27, Tab: 9, Backspace: 8 };
  function keyFor(event) {
    const k = event.key;
    if (k in controlCodes) return [controlCodes[k], 0];
    if (k in scanCodes) return [0, scanCodes[k]];
    const f = /^F([1-9]|10)$/.exec(k);
    if (f) return [0, 58 + Number(f[1])];
    if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(k)) return [k.toLowerCase().charCodeAt(0) - 96, 0];
    if (k.length === 1 && k.charCodeAt(0) >= 0x20 && k.charCodeAt(0) < 0x7f) return [k.charCodeAt(0), 0];
    return null;
  }

  // The PC's repeat for the last key held: after half a second, ten a second.
  let held = null;
  function send(key) {
    page.keysSent++;
    Module._rr_web_key(key[0], key[1]);
  }
  function hold(id, key) {
    releaseAll();
    send(key);
    held = { id, key, next: performance.now() + 500, timer: 0 };
    const repeat = () => {
      const now = performance.now();
      if (now >= held.next) {
        send(held.key);
        held.next += 100;
        if (held.next <= now) held.next = now + 100;
      }
      held.timer = setTimeout(repeat, held.next - now);
    };
    held.timer = setTimeout(repeat, 500);
  }
  function release(id) {
    if (held && held.id === id) releaseAll();
  }
  function releaseAll() {
    if (held) clearTimeout(held.timer);
    held = null;
  }
  function breakKey() {
    releaseAll();
    Module._rr_web_break();  // which goes on from a pause
    showPaused(false);
  }

  window.addEventListener('keydown', (event) => {
    if (event.target && event.target.tagName === 'INPUT') return;
    unlockAudio();
    hideStart();
    const k = event.key;
    if (event.ctrlKey && (k === 'c' || k === 'C' || k === 'Cancel' || k === 'Pause' || event.code === 'Pause')) {
      event.preventDefault();
      if (!event.repeat && running) breakKey();
      return;
    }
    if (event.ctrlKey && (k === 'm' || k === 'M')) {
      event.preventDefault();
      if (!event.repeat) setMuted(!muted);
      return;
    }
    if (k === 'F11') {
      event.preventDefault();
      if (!event.repeat) fullScreen();
      return;
    }
    if (!event.ctrlKey && !event.altKey && !event.metaKey && (k === 'p' || k === 'P' || k === 'Pause')) {
      event.preventDefault();
      if (!event.repeat) setPaused(!paused);
      return;
    }
    const key = keyFor(event);
    if (!key) return;
    event.preventDefault();
    if (!event.repeat && running && !paused) hold(event.code || k, key);
  });
  window.addEventListener('keyup', (event) => release(event.code || event.key));
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => {
    const now = performance.now();
    if (document.visibilityState === 'hidden') {
      releaseAll();
      if (hiddenSince === null) hiddenSince = now;
    } else if (hiddenSince !== null) {
      hiddenTotal += now - hiddenSince;
      hiddenSince = null;
      wake();
    }
  });

  // Touch buttons: 4, 6, a key for the title screens, the break.
  for (const button of document.querySelectorAll('[data-key]')) {
    const code = Number(button.dataset.key);
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      unlockAudio();
      hideStart();
      if (running && !paused) hold('touch' + code, [code, 0]);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, () => release('touch' + code));
  }
  $('break').addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (running) breakKey();
  });

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }
  function fullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  }
  function hideStart() {
    $('start').hidden = true;
  }
  function say(text) {
    $('status').textContent = text;
  }
  function button(id, action) {
    $(id).addEventListener('click', (event) => {
      event.currentTarget.blur();
      action();
    });
  }
  button('begin', () => {
    unlockAudio();
    hideStart();
    screen.focus();
  });
  button('mute', () => setMuted(!muted));
  button('pause', () => setPaused(!paused));
  button('full', fullScreen);
  button('png', () => source.toBlob((blob) => download(blob, 'ramp-rider.png'), 'image/png'));
  // The game as played, as a key script: a game still going ends here first.
  let downloadAtEnd = false;
  function downloadKeys() {
    download(new Blob([UTF8ToString(Module._rr_web_recording())], { type: 'text/plain' }), 'ramp-rider.keys');
  }
  button('keys', () => {
    if (!ready) return;
    if (!running) {
      downloadKeys();
      return;
    }
    downloadAtEnd = true;
    Module._rr_web_close();  // which goes on from a pause
    showPaused(false);
  });
  button('demo', () => {
    location.search = '?demo';
  });
  button('again', () => {
    const next = new URLSearchParams(params);
    next.delete('replay');
    location.search = next.toString();
  });
  $('open').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    file.text().then((text) => {
      sessionStorage.setItem('rr-replay', text);
      sessionStorage.setItem('rr-replay-name', file.name);
      const next = new URLSearchParams(params);
      next.delete('demo');
      next.set('replay', '');
      location.search = next.toString();
    });
  });
  if (matchMedia('(pointer: coarse)').matches) $('touch').hidden = false;

  const page = {
    wallMs, sleep, wake, show, postSamples,
    audioRunning: () => audioNode !== null && audio.state === 'running',
    option: (name) => (params.has(name) ? 1 : 0),
    script() {
      if (!params.has('replay')) return null;
      return sessionStorage.getItem('rr-replay') || '';
    },
    // The replayed file's own name, for the messages about it.
    scriptName: () => (sessionStorage.getItem('rr-replay-name') || 'replay.keys').replace(/[^\w.-]/g, '_'),
    // The break's or a fatal error's report stays until a key.
    holdReport(hint) {
      page.held = true;
      say(hint);
    },
    ended(outcome, status, errors) {
      running = false;
      releaseAll();
      showPaused(false);
      page.outcome = outcome;
      page.status = status;
      page.errors = errors || '';
      const problems = page.errors.split('\n').filter((line) => line && !line.endsWith('*Break*'));
      say(problems.length ? problems.join(' ') : 'Game over (' + outcome + ').');
      $('again').hidden = false;
      if (downloadAtEnd) {
        downloadAtEnd = false;
        downloadKeys();
      }
    },
    // For the tests and the measurements.
    firstPictureMs: null,
    runtimeMs: null,
    firstShowMs: null,
    keysSent: 0,
    outcome: null,
    held: false,
    status: null,
    posted: params.has('test') ? [] : null,
    picture: () => sourceContext.getImageData(0, 0, W, H).data,
    now: () => Module._rr_web_now(),
    paused: () => paused,
    trace: () => UTF8ToString(Module._rr_web_trace()),
  };
  Module.rrPage = page;
  Module.onRuntimeInitialized = () => {
    ready = running = true;
    page.runtimeMs = performance.now();
    if (params.has('demo')) say('The demo plays by itself; Ctrl+C stops it.');
    else if (params.has('replay')) say('Replaying the key script; Ctrl+C stops it.');
  };
})();
