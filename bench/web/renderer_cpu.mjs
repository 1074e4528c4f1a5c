// CPU time of the page's renderer process while riding, as a share of one
// core, as Chromium itself counts it (SystemInfo.getProcessInfo), over a
// stretch of play in headless Chromium.
// Usage: node bench/web/renderer_cpu.mjs [SECONDS]
// The goals are set against the floor: page_vs_floor.mjs.
import { serveSite, launchBrowser } from '../../tests/hosts/web/page_driver.mjs';
import { threadTicks as threads } from './process_threads.mjs';

const seconds = Number(process.argv[2]) || 10;
const { server, base } = await serveSite();
const { browser, context, close } = await launchBrowser();
const cdp = await browser.newBrowserCDPSession();
const cpu = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) {
    byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
    byType[p.type + ':' + p.id] = p.cpuTime;
  }
  return byType;
};
const page = await context.newPage();
await page.goto(base);
await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
await page.keyboard.press('Space');
await page.keyboard.press('Space');
for (let i = 0; i < 3; ++i) await page.keyboard.press('6');
await page.waitForTimeout(1000);
// Counters of the page's wakes, pieces of sound and drawings, to see where
// the time goes.
await page.evaluate(() => {
  const p = Module.rrPage;
  p.counts = { sleeps: 0, pieces: 0, shows: 0 };
  for (const [name, count] of [['sleep', 'sleeps'], ['postSamples', 'pieces'], ['show', 'shows']]) {
    const original = p[name];
    p[name] = (...args) => {
      p.counts[count]++;
      return original(...args);
    };
  }
});
const counts = () => page.evaluate(() => ({ ...Module.rrPage.counts }));
// Each of the renderer's threads above 0.1 % of a core (the audio device's
// thread is Chromium's own share of the sound).
const threadShares = (renderer, before) => {
  const after = threads(renderer.split(':')[1]);
  return Object.keys(after).map((name) => [name, (after[name] - (before[name] || 0)) / seconds])
    .filter(([, share]) => share >= 0.1).sort((a, b) => b[1] - a[1])
    .map(([name, share]) => `${name} ${share.toFixed(1)} %`).join(', ');
};
// With sound, then muted (the page suspends its audio then).
const measure = async () => {
  const start = await cpu();
  const renderers = Object.keys(start).filter((k) => k.startsWith('renderer:'));
  const startThreads = Object.fromEntries(renderers.map((k) => [k, threads(k.split(':')[1])]));
  const startNow = await page.evaluate(() => Module.rrPage.now());
  const startCounts = await counts();
  await page.waitForTimeout(seconds * 1000);
  const end = await cpu();
  const endNow = await page.evaluate(() => Module.rrPage.now());
  const endCounts = await counts();
  const perSecond = (name) => ((endCounts[name] - startCounts[name]) / seconds).toFixed(1);
  const share = (type) => ((100 * ((end[type] || 0) - (start[type] || 0))) / seconds).toFixed(2);
  // The page's own renderer is the busiest one (Chromium keeps a spare).
  const busiest = renderers.reduce((a, b) => ((end[a] - (start[a] || 0)) >= (end[b] - (start[b] || 0)) ? a : b));
  return `${share(busiest)} % of a core (all renderers ${share('renderer')} %, browser ${share('browser')} %, gpu ${share('GPU')} %, ` +
    `audio service ${share('audio.mojom.AudioService')} %; game time ${startNow} -> ${endNow}; ` +
    `a second: ${perSecond('sleeps')} sleeps, ${perSecond('pieces')} pieces of sound, ${perSecond('shows')} pictures)\n` +
    `    its threads: ${threadShares(busiest, startThreads[busiest])}`;
};
const withSound = await measure();
await page.click('#mute');
const muted = await measure();
await close();
server.close();
console.log(`renderer CPU while riding, over ${seconds} s each :\n  with sound: ${withSound}\n  muted:      ${muted}`);
