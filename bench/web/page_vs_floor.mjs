// The page's renderer CPU against the floor (bench/web/floor/, a bare page
// that only keeps the game's pace) in one browser run, each in a tab of its
// own, one after the other, over several rounds: muted against the floor
// drawing only, and with sound against the floor with a running worklet.
// Each figure comes with the renderer's busy threads, from Linux's /proc:
// the page's own thread ("chromium"), the worklet's ("Realtime AudioW"),
// Chromium's audio device thread and its thread pool.
// Usage: node bench/web/page_vs_floor.mjs [SECONDS] [ROUNDS] [SITE_FOLDER...]
// With several site folders (say, a copy of the last build's site and the
// new one), each is measured against the same floor in each round.
// Goals: muted within 1.2 times the floor; with sound within 1.1 times.
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite, launchBrowser } from '../../tests/hosts/web/page_driver.mjs';
import { threadTicks as threads } from './process_threads.mjs';
import { startRiding, shares, fmt, median, ratios, pooled, pooledInterval } from './rounds.mjs';

const seconds = Number(process.argv[2]) || 10;
const rounds = Number(process.argv[3]) || 3;
// V8 compiles the page's hot WebAssembly again, optimised, on its thread
// pool after loading (none with --no-wasm-dynamic-tiering): 1-2 % of a core
// for the first 10 s, a few tenths of a percent in bursts until 30-40 s
// while riding. That is the page's start, not its riding: the measurement
// begins after 12 s, or RR_SETTLE_S seconds (40 leaves all of it out).
const settleMs = 1000 * (Number(process.env.RR_SETTLE_S) || 12);
const floorSite = await serveSite(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor'));
const siteDirs = process.argv.slice(4);
const gameSites = siteDirs.length ? await Promise.all(siteDirs.map((dir) => serveSite(path.resolve(dir))))
  : [await serveSite()];
const siteNames = siteDirs.length ? siteDirs : ['page'];
const { browser, context, close } = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
const cdp = await browser.newBrowserCDPSession();
const processIds = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo.map((p) => ({ pid: p.id, renderer: p.type === 'renderer' }));
};
const snapshot = async () => Object.fromEntries((await processIds()).map(({ pid, renderer }) =>
  [pid, { renderer, threads: threads(pid) }]));
// The busiest renderer's share of a core over the stretch (the tab measured
// is the only one doing anything), its threads' shares, and the whole
// browser's (all its processes: the browser's own, where Chromium polls
// gamepads for a page that listens for them, and the GPU process, which
// composites the page).
const measure = async (page) => {
  await page.waitForTimeout(settleMs);
  const start = await snapshot();
  await page.waitForTimeout(seconds * 1000);
  const end = await snapshot();
  let best = { total: -1, parts: {} };
  let browserTotal = 0;
  for (const pid of Object.keys(end)) {
    const share = shares((start[pid] || {}).threads || {}, end[pid].threads, seconds);
    browserTotal += share.total;
    if (end[pid].renderer && share.total > best.total) best = share;
  }
  return { ...best, browserTotal };
};

async function floor(withAudio) {
  const page = await context.newPage();
  await page.goto(floorSite.base);
  if (withAudio) await page.evaluate(() => window.startAudio());
  const share = await measure(page);
  await page.close();
  return share;
}
async function game(site, withSound) {
  const page = await context.newPage();
  await startRiding(page, site.base, withSound);
  const share = await measure(page);
  await page.close();
  return share;
}

const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');
console.log(`renderer CPU, ${seconds} s each after ${settleMs / 1000} s settling, one browser run (share of a core); load ${load()}`);
const mutedAll = siteNames.map(() => []), soundAll = siteNames.map(() => []);
// Each round's (page, floor) figures, for the ratio pooled over all rounds:
// one round's figure moves by 10 % or more from the next, the floor's as
// much as the page's.
const pairs = { muted: siteNames.map(() => []), sound: siteNames.map(() => []) };
for (let round = 0; round < rounds; ++round) {
  const f = await floor(false);
  const g = [];
  for (const site of gameSites) g.push(await game(site, false));
  const fa = await floor(true);
  g.forEach((share, i) => pairs.muted[i].push([share.total, f.total]));
  const ga = [];
  for (const site of gameSites) ga.push(await game(site, true));
  ga.forEach((share, i) => pairs.sound[i].push([share.total, fa.total]));
  let text = `round ${round + 1}, load ${load()}:\n  floor              ${fmt(f)}`;
  g.forEach((share, i) => {
    mutedAll[i].push(share.browserTotal / f.browserTotal);
    text += `\n  ${siteNames[i]} muted: ${fmt(share)}: ${(share.total / f.total).toFixed(2)}x`;
  });
  text += `\n  floor with worklet ${fmt(fa)}`;
  ga.forEach((share, i) => {
    soundAll[i].push(share.browserTotal / fa.browserTotal);
    text += `\n  ${siteNames[i]} with sound: ${fmt(share)}: ${(share.total / fa.total).toFixed(2)}x`;
  });
  console.log(text);
}
await close();
floorSite.server.close();
gameSites.forEach((site) => site.server.close());
siteNames.forEach((name, i) => console.log(`${name} pooled over the rounds: muted ` +
  `${pooled(pairs.muted[i]).toFixed(2)}x the floor (95 % of resamplings ${pooledInterval(pairs.muted[i])}), ` +
  `with sound ${pooled(pairs.sound[i]).toFixed(2)}x (${pooledInterval(pairs.sound[i])})`));
siteNames.forEach((name, i) => console.log(`${name} median: muted ${median(ratios(pairs.muted[i])).toFixed(2)}x the floor (goal 1.2x), ` +
  `with sound ${median(ratios(pairs.sound[i])).toFixed(2)}x the floor with a worklet (goal 1.1x); whole browser: muted ` +
  `${median(mutedAll[i]).toFixed(2)}x, with sound ${median(soundAll[i]).toFixed(2)}x; load ${load()}`));
