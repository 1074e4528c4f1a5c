// The page's files: a key script the player opens (read piece by piece into
// the game's memory, no further than its limit, and checked there), the
// recording and the picture downloaded.
(function (page) {
  'use strict';
  const PIECE = 1 << 20;
  page.download = (blob, name) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  };

  // Opens `file` (a File or Blob with a name) for a replay; a refused file
  // leaves the game under way running and the page says why.
  page.openScript = async (file, name = file.name) => {
    Module._rr_web_open_begin();
    for (let at = 0; at < file.size; at += PIECE) {
      const bytes = new Uint8Array(await file.slice(at, at + PIECE).arrayBuffer());
      const copy = _malloc(bytes.length);
      HEAPU8.set(bytes, copy);
      const more = Module._rr_web_open_piece(copy, bytes.length);
      _free(copy);
      if (!more) break;
    }
    const refusal = UTF8ToString(page.call(Module._rr_web_open_end, name));
    if (refusal) {
      page.say(refusal);
      page.refusal = refusal;
    }
    return refusal;
  };
  page.$('open').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file && page.ready) page.openScript(file);
  });

  // The game as played, as a key script: a game still going ends here first.
  const downloadKeys = () =>
    page.download(new Blob([UTF8ToString(Module._rr_web_recording())], { type: 'text/plain' }), 'ramp-rider.keys');
  // The link of the run just played: this page's address with #run=CODE,
  // copied where the browser lets the page copy, and said on the status line.
  page.link = null;
  page.button('link', () => {
    if (!page.ready || page.running) return;
    const code = UTF8ToString(Module._rr_web_link());
    if (!code) {
      page.say('This run is too long for a link.');
      return;
    }
    page.link = location.origin + location.pathname + '#run=' + code;
    const said = 'Link of this run (' + page.link.length + ' characters): ' + page.link;
    page.say(said);
    if (navigator.clipboard) navigator.clipboard.writeText(page.link).then(() => page.say('Copied. ' + said), () => {});
  });
  page.button('keys', () => {
    if (!page.ready) return;
    if (!page.running) {
      downloadKeys();
      return;
    }
    page.endedHook = () => {
      page.endedHook = () => {};
      downloadKeys();
    };
    Module._rr_web_close();  // which goes on from a pause
    page.showState();
  });
})(Module.rrPage);
