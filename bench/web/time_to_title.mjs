// Time from the page starting to load (navigation start) to the title screen
// drawn on its canvas, in headless Chromium, over fresh loads of the page.
// Usage: node bench/web/time_to_title.mjs [LOADS]   Goal: within 300 ms.
import { spawn } from 'node:child_process';
import path from 'node:path';
import { launchBrowser, webBuild } from '../../tests/hosts/web/page_driver.mjs';

const loads = Number(process.argv[2]) || 15;
// Served by a process of its own, as a static server would, so that this
// script's own work does not delay the page's files.
const port = 18000 + Math.floor(Math.random() * 1000);
const server = spawn('python3', ['-m', 'http.server', '-b', '127.0.0.1', '-d', path.join(webBuild, 'site'), String(port)], { stdio: 'ignore' });
const base = `http://127.0.0.1:${port}/`;
await new Promise((resolve) => setTimeout(resolve, 500));
const browser = await launchBrowser();
const times = [];
for (let i = 0; i < loads; ++i) {
  // A new tab each time, at a new address (the page's files may come from
  // the browser's cache, as for a player who comes back).
  const page = await browser.context.newPage();
  await page.goto(base + '#' + i);
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  times.push(await page.evaluate(() => Module.rrPage.firstPictureMs));
  await page.close();
}
await browser.close();
server.kill();
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(0);
console.log(`time to title over ${loads} loads: median ${at(0.5)} ms, best ${at(0)} ms, 90th percentile ${at(0.9)} ms (goal 300 ms)`);
