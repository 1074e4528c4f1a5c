// Serves the built site on a loopback port and drives it in Debian's Chromium
// (headless, no network of its own, a fresh profile each time). Shared by the
// page tests and the measuring scripts under bench/web.
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const webBuild = process.env.RR_WEB_BUILD || path.join(repoRoot, 'build-web');
export const chromiumPath = process.env.RR_CHROMIUM || '/usr/bin/chromium';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json' };

// A static file server for the site folder; answers its base address.
export async function serveSite(siteDir = path.join(webBuild, 'site')) {
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(siteDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(siteDir) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// Playwright starts it with a new empty profile (--user-data-dir) of its own.
export async function launchBrowser(extraArgs = []) {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', ...extraArgs],
  });
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 960, height: 720 } });
  return { browser, context, close: () => browser.close() };
}

// Waits until the page's game has ended; answers its outcome. A report (the
// break, a fatal error) stays on the screen until a key: one is pressed then.
export async function waitForEnd(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.rrPage && (Module.rrPage.outcome !== null || Module.rrPage.held),
    null, { timeout });
  if (await page.evaluate(() => Module.rrPage.outcome === null)) await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.rrPage.outcome !== null, null, { timeout });
  return page.evaluate(() => Module.rrPage.outcome);
}

// Waits until the game's time has moved on by `units` tone units.
export async function waitGameTime(page, units) {
  const from = await page.evaluate(() => Module.rrPage.now());
  await page.waitForFunction((t) => Module.rrPage.now() >= t, from + units, { timeout: 60000 });
}

// The raster as the page shows it: colour numbers read back from its 1:1 canvas.
export async function pagePicture(page) {
  return page.evaluate(() => {
    const rgba = Module.rrPage.picture();
    const at = Module._rr_web_palette();
    const colours = [0, 1, 2, 3].map((i) => (HEAPU8[at + 3 * i] << 16) | (HEAPU8[at + 3 * i + 1] << 8) | HEAPU8[at + 3 * i + 2]);
    const out = new Array(rgba.length / 4);
    for (let i = 0; i < out.length; ++i) out[i] = colours.indexOf((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
    return out.join('');
  });
}

// The picture on the page's own canvas, which holds it repeated a whole
// number of times: one colour number for each repeated block, or '?' where a
// block is not of one colour (the repeat was not sharp).
export async function screenPicture(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const fx = canvas.width / 320, fy = canvas.height / 200;
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const at = Module._rr_web_palette();
    const colours = [0, 1, 2, 3].map((i) => (HEAPU8[at + 3 * i] << 16) | (HEAPU8[at + 3 * i + 1] << 8) | HEAPU8[at + 3 * i + 2]);
    const colourAt = (x, y) => {
      const i = 4 * (y * canvas.width + x);
      return colours.indexOf((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
    };
    let out = '';
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const c = colourAt(x * fx, y * fy);
        let same = c >= 0;
        for (let dy = 0; dy < fy && same; ++dy) for (let dx = 0; dx < fx && same; ++dx) same = colourAt(x * fx + dx, y * fy + dy) === c;
        out += same ? c : '?';
      }
    }
    return out;
  });
}

// A PNG's pixels as colour numbers of the same palette, decoded by the browser.
export async function pngPicture(page, pngPath) {
  const data = readFileSync(pngPath).toString('base64');
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const at = Module._rr_web_palette();
    const colours = [0, 1, 2, 3].map((i) => (HEAPU8[at + 3 * i] << 16) | (HEAPU8[at + 3 * i + 1] << 8) | HEAPU8[at + 3 * i + 2]);
    const out = new Array(rgba.length / 4);
    for (let i = 0; i < out.length; ++i) out[i] = colours.indexOf((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
    return out.join('');
  }, data);
}
