// The picture: the game draws it at the canvas's size, each pixel repeated a
// whole number of times as in the window (page_picture.h), and its changed
// rows go straight onto the page's canvas; the browser smooths only the
// remainder as it scales the canvas to its place.
(function (page) {
  'use strict';
  const W = 320, H = 200;
  const screen = page.$('screen');
  // Desynchronized: a drawing reaches the display without a frame of the
  // whole page (style, layout, paint, commit), which cost most of the page's
  // time while riding.
  const screenContext = screen.getContext('2d', { alpha: false, desynchronized: true });
  let placePending = false;
  // The game's picture in its memory, made again only when it moves or the
  // memory grows: nothing is allocated for a picture.
  let image = null, imageAt = 0;

  // Lays the canvas out in its box; the game draws the picture at the
  // factors that gives (and shows it whole when they change).
  function place() {
    placePending = false;
    if (!page.ready) return;
    const dpr = window.devicePixelRatio || 1;
    const box = screen.parentElement;
    const bw = Math.max(1, Math.round(box.clientWidth * dpr));
    const bh = Math.max(1, Math.round(box.clientHeight * dpr));
    const at = Module._rr_web_layout(bw, bh) >> 2;
    const [x, y, w, h] = HEAP32.subarray(at, at + 4);
    const style = screen.style;
    const css = (v) => v / dpr + 'px';
    if (style.width !== css(w) || style.height !== css(h) || style.left !== css(x) || style.top !== css(y)) {
      style.width = css(w);
      style.height = css(h);
      style.left = css(x);
      style.top = css(y);
    }
  }
  page.place = place;
  function requestPlace() {
    if (!placePending) {
      placePending = true;
      requestAnimationFrame(place);
    }
  }
  if (window.ResizeObserver) new ResizeObserver(requestPlace).observe(screen.parentElement);

  // Raster rows [first, first + count), columns [left, left + columns)
  // changed; the picture is width x height RGBA at `at` in the game's memory.
  page.show = (first, count, left, columns, at, width, height) => {
    if (page.firstShowMs === null) page.firstShowMs = performance.now();
    if (!image || image.data.buffer !== HEAPU8.buffer || imageAt !== at || image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4), width, height);
      imageAt = at;
    }
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
    }
    const factorX = width / W, factorY = height / H;
    screenContext.putImageData(image, 0, 0, left * factorX, first * factorY, columns * factorX, count * factorY);
    if (page.firstPictureMs === null) {
      page.firstPictureMs = performance.now();
      setTimeout(page.registerWorker, 0);
    }
  };
  // The raster as shown: the first pixel of each repeated block.
  page.picture = () => {
    const fx = screen.width / W, fy = screen.height / H;
    const all = screenContext.getImageData(0, 0, screen.width, screen.height).data;
    const out = new Uint8ClampedArray(W * H * 4);
    for (let y = 0; y < H; ++y) {
      for (let x = 0; x < W; ++x) {
        const from = 4 * (y * fy * screen.width + x * fx), to = 4 * (y * W + x);
        for (let k = 0; k < 4; ++k) out[to + k] = all[from + k];
      }
    }
    return out;
  };
  page.savePicture = () => {
    const one = document.createElement('canvas');
    one.width = W;
    one.height = H;
    one.getContext('2d').putImageData(new ImageData(page.picture(), W, H), 0, 0);
    one.toBlob((blob) => page.download(blob, 'ramp-rider.png'), 'image/png');
  };
  page.fullScreen = () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  };
  page.button('screenshot', page.savePicture);
  page.button('fullscreen', page.fullScreen);
})(Module.rrPage);
