// CPU time of the page's renderer process while riding, as a share of one
// core, as Chromium itself counts it (SystemInfo.getProcessInfo), over a
// stretch of play in headless Chromium.
// Usage: node bench/web/renderer_cpu.mjs [SECONDS]
// Goal: within twice the window's figure (about 1.1 % of a core riding).
import { serveSite, launchBrowser } from '../../tests/web/page_driver.mjs';

const seconds = Number(process.argv[2]) || 10;
const { server, base } = await serveSite();
const { browser, context, close } = await launchBrowser();
const cdp = await browser.newBrowserCDPSession();
const cpu = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
};
const page = await context.newPage();
await page.goto(base);
await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
await page.keyboard.press('Space');
await page.keyboard.press('Space');
for (let i = 0; i < 3; ++i) await page.keyboard.press('6');
await page.waitForTimeout(1000);
const start = await cpu();
const startNow = await page.evaluate(() => Module.rrPage.now());
await page.waitForTimeout(seconds * 1000);
const end = await cpu();
const endNow = await page.evaluate(() => Module.rrPage.now());
await close();
server.close();
const share = (type) => ((100 * ((end[type] || 0) - (start[type] || 0))) / seconds).toFixed(2);
console.log(`renderer CPU while riding: ${share('renderer')} % of a core over ${seconds} s (goal within 2.2 %); ` +
  `browser ${share('browser')} %, gpu ${share('GPU')} %; game time ${startNow} -> ${endNow} units`);
