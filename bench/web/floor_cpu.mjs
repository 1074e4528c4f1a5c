// The floor under the page's renderer CPU: a bare page (bench/web/floor/) that
// only keeps the game's pace (24 wakes, 12 canvas strips a second) and, in the
// second figure, a running audio context with a worklet fed through its port,
// measured as renderer_cpu.mjs measures the game's page. Whatever the game
// does, its page cannot cost less than this here.
// Usage: node bench/web/floor_cpu.mjs [SECONDS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite, launchBrowser } from '../../tests/hosts/web/page_driver.mjs';

const seconds = Number(process.argv[2]) || 10;
const { server, base } = await serveSite(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor'));
const { browser, context, close } = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
const cdp = await browser.newBrowserCDPSession();
const renderers = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return Object.fromEntries(processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime]));
};
const page = await context.newPage();
await page.goto(base);
await page.waitForTimeout(1000);
const measure = async () => {
  const start = await renderers();
  await page.waitForTimeout(seconds * 1000);
  const end = await renderers();
  const busiest = Math.max(...Object.keys(end).map((id) => end[id] - (start[id] || 0)));
  return `${((100 * busiest) / seconds).toFixed(2)} % of a core`;
};
const bare = await measure();
const state = await page.evaluate(() => window.startAudio());
await page.waitForTimeout(2000);  // the audio device and the worklet settle first
const withAudio = await measure();
await close();
server.close();
console.log(`a bare page at the game's pace, over ${seconds} s each:\n  drawing only:           ${bare}\n` +
  `  with a running worklet: ${withAudio} (audio ${state})`);
