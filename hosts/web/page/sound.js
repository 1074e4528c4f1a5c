// Sound: samples from the game's renderer, played by a worklet from a queue.
// Muted or paused, the audio context is suspended: no sound work at all, and
// the game's sound starts again where the game then is.
(function (page) {
  'use strict';
  // The worklet's source is this function's text, so the page needs no other file.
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
      // Runs 375 times a second on the audio thread: it allocates nothing
      // (no views, no iterators), so that thread never waits on a collection.
      process(inputs, outputs) {
        const out = outputs[0][0];
        out.fill(0);
        if (this.position === null) return true;
        const start = this.position, end = start + out.length, pieces = this.pieces;
        while (pieces.length && pieces[0].first + pieces[0].samples.length <= start) pieces.shift();
        for (let p = 0; p < pieces.length && pieces[p].first < end; ++p) {
          const { first, samples } = pieces[p];
          const to = Math.min(end, first + samples.length);
          for (let i = Math.max(start, first); i < to; ++i) out[i - start] = samples[i - first];
        }
        this.position = end;
        return true;
      }
    }
    registerProcessor('ramp-rider-sound', RampRiderSound);
  }

  page.soundWorkletSource = '(' + soundWorklet.toString() + ')()';

  let audio = null, audioNode = null, running = false;
  const silent = () => !page.ready || Module._rr_web_sound_on() === 0;
  // Called from a player's gesture (a key, a touch, the Start button): a
  // browser lets sound start only then.
  page.unlockAudio = () => {
    if (audio) {
      page.updateSound();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return;
    // 'playback': the queue's cushion is far longer than the device's buffer
    // anyway, and the largest buffer wakes the audio thread least often.
    audio = new Context({ sampleRate: 48000, latencyHint: 'playback' });
    // Kept from the context's own news: reading its state costs more than
    // anything else the page does at a wake.
    const noteState = () => {
      running = audio.state === 'running';
    };
    audio.onstatechange = noteState;
    noteState();
    const url = URL.createObjectURL(new Blob([page.soundWorkletSource], { type: 'text/javascript' }));
    audio.audioWorklet.addModule(url).then(() => {
      audioNode = new AudioWorkletNode(audio, 'ramp-rider-sound', { numberOfInputs: 0, outputChannelCount: [1] });
      audioNode.connect(audio.destination);
    });
    page.updateSound();
  };
  page.updateSound = () => {
    if (page.ready) page.$('mute').textContent = Module._rr_web_muted() ? 'Sound on' : 'Mute';
    if (!audio) return;
    if (silent()) audio.suspend();
    else if (audio.state !== 'running') audio.resume();
  };
  page.audioRunning = () => running && audioNode !== null;
  page.posted = page.params.has('test') ? [] : null;
  page.postSamples = (first, samples) => {
    if (page.posted) page.posted.push({ first, samples: samples.slice() });
    audioNode.port.postMessage({ first, samples }, [samples.buffer]);
  };
  page.button('mute', () => {
    if (page.ready) page.apply(page.call(Module._rr_web_action, 'mute', performance.now()));
  });
})(Module.rrPage);
