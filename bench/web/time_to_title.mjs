// Time from the page starting to load (navigation start) to the title screen
// drawn on its canvas, in headless Chromium, over fresh loads of the page.
// Usage: node bench/web/time_to_title.mjs [LOADS]   Goal: within 300 ms.
import { serveSite, launchBrowser } from '../../tests/web/page_driver.mjs';

const loads = Number(process.argv[2]) || 15;
const { server, base } = await serveSite();
const browser = await launchBrowser();
const times = [];
for (let i = 0; i < loads; ++i) {
  const page = await browser.context.newPage();
  await page.goto(base + '?' + i);  // a new address: nothing from the memory cache of the last load
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  times.push(await page.evaluate(() => Module.rrPage.firstPictureMs));
  await page.close();
}
await browser.close();
server.close();
times.sort((a, b) => a - b);
const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(0);
console.log(`time to title over ${loads} loads: median ${at(0.5)} ms, best ${at(0)} ms, 90th percentile ${at(0.9)} ms (goal 300 ms)`);
