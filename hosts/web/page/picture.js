// The picture: the game's changed rows on a 1:1 canvas, repeated a whole
// number of times on the page's canvas as in the window (nearest neighbour);
// the browser smooths only the remainder as it scales the canvas to its place.
(function (page) {
  'use strict';
  const W = 320, H = 200;
  const source = document.createElement('canvas');
  source.width = W;
  source.height = H;
  const sourceContext = source.getContext('2d');
  const screen = page.$('screen');
  // Desynchronized: a drawing reaches the display without a frame of the
  // whole page (style, layout, paint, commit), which cost most of the page's
  // time while riding.
  const screenContext = screen.getContext('2d', { alpha: false, desynchronized: true });
  let placePending = false;
  let factorX = 0, factorY = 0;
  let dirtyFrom = 0, dirtyTo = H;  // rows still to draw on the page's canvas

  function place() {
    placePending = false;
    if (!page.ready) return;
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
    if (page.firstPictureMs === null) {
      page.firstPictureMs = performance.now();
      setTimeout(page.registerWorker, 0);
    }
  }
  function requestPlace() {
    if (!placePending) {
      placePending = true;
      requestAnimationFrame(place);
    }
  }
  if (window.ResizeObserver) new ResizeObserver(requestPlace).observe(screen.parentElement);

  // The rows that changed, as RGBA in the game's memory (page_picture.h).
  page.show = (first, count, rgba) => {
    if (page.firstShowMs === null) page.firstShowMs = performance.now();
    const rows = new Uint8ClampedArray(HEAPU8.buffer, rgba + first * W * 4, count * W * 4);
    sourceContext.putImageData(new ImageData(rows, W, count), 0, first);
    dirtyFrom = Math.min(dirtyFrom, first);
    dirtyTo = Math.max(dirtyTo, first + count);
    // The first picture places the canvas, the title as early as it can be.
    if (factorX === 0) place();
    else draw();
  };
  page.picture = () => sourceContext.getImageData(0, 0, W, H).data;
  page.savePicture = () => source.toBlob((blob) => page.download(blob, 'ramp-rider.png'), 'image/png');
  page.fullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  };
  page.button('png', page.savePicture);
  page.button('full', page.fullScreen);
})(Module.rrPage);
