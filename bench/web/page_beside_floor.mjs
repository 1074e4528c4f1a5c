// The page's renderer CPU against the floor's with both running at once, in
// two tabs of one browser, so that each round's pair shares the machine's
// state. Tab after tab (page_vs_floor.mjs), the floor alone moves by up to
// three times from one tab to the next on this machine (0.5-1.7 % of a core),
// which buries a 20 % difference under rounds of noise; side by side, both
// tabs see the same stretch.
// The floor is served as 127.0.0.1 and the game as localhost, two sites, so
// that each has a renderer process of its own to read.
// Usage: node bench/web/page_beside_floor.mjs [SECONDS] [ROUNDS]
// (bench/web/with_sound_server.sh page_beside_floor.mjs ... for a sound server)
// Goals: muted within 1.2 times the floor; with sound within 1.1 times.
import { loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite, launchBrowser } from '../../tests/hosts/web/page_driver.mjs';
import { threadTicks as readThreads } from './process_threads.mjs';
import { startRiding, shares, fmt, median, ratios, pooled, pooledInterval } from './rounds.mjs';

const seconds = Number(process.argv[2]) || 20;
const rounds = Number(process.argv[3]) || 5;
const settleMs = 1000 * (Number(process.env.RR_SETTLE_S) || 12);
const floorSite = await serveSite(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor'));
const gameSite = await serveSite();
const gameUrl = gameSite.base.replace('127.0.0.1', 'localhost');
const { browser, context, close } = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
const cdp = await browser.newBrowserCDPSession();
const renderers = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
  .filter((p) => p.type === 'renderer').map((p) => p.id);
// The renderer a tab just opened runs in: of those not already taken, the
// busiest over two seconds, from three seconds after the tab opened (the tab
// may take Chromium's spare renderer, started before it, so "new since" would
// miss it; the browser's first renderer is busy for a few seconds at start).
const cpu = (pid) => Object.values(readThreads(pid)).reduce((sum, v) => sum + v, 0);
const rendererOf = async (tab, taken) => {
  await tab.waitForTimeout(3000);
  const free = (await renderers()).filter((pid) => !taken.includes(pid));
  const start = free.map(cpu);
  await tab.waitForTimeout(2000);
  const used = free.map((pid, i) => cpu(pid) - start[i]);
  // Two seconds of threadTicks' hundredths: 0.2 is 0.1 % of a core, far below
  // either tab's own and far above an idle renderer's.
  if (!free.length || Math.max(...used) < 0.2) throw new Error('no renderer process busy with the tab');
  return free[used.indexOf(Math.max(...used))];
};

async function round(withSound) {
  const floorTab = await context.newPage();
  await floorTab.goto(floorSite.base);
  if (withSound) await floorTab.evaluate(() => window.startAudio());
  const floorPid = await rendererOf(floorTab, []);
  const gameTab = await context.newPage();
  await startRiding(gameTab, gameUrl, withSound);
  const ridingSince = Date.now();
  const gamePid = await rendererOf(gameTab, [floorPid]);
  // Settled as page_vs_floor.mjs settles, from the start of the ride.
  await gameTab.waitForTimeout(Math.max(0, settleMs - (Date.now() - ridingSince)));
  // A hidden tab's timers are held back: both must be shown for a fair pair.
  for (const tab of [floorTab, gameTab]) {
    const state = await tab.evaluate(() => document.visibilityState);
    if (state !== 'visible') throw new Error(`a tab is ${state}, not visible`);
  }
  const gameTimeBefore = await gameTab.evaluate(() => Module.rrPage.now());
  const before = [readThreads(floorPid), readThreads(gamePid)];
  await gameTab.waitForTimeout(seconds * 1000);
  const after = [readThreads(floorPid), readThreads(gamePid)];
  if ((await gameTab.evaluate(() => Module.rrPage.now())) <= gameTimeBefore) throw new Error('the game stood still');
  await gameTab.close();
  await floorTab.close();
  return { floor: shares(before[0], after[0], seconds), game: shares(before[1], after[1], seconds) };
}

const load = () => loadavg().map((v) => v.toFixed(1)).join(' ');
console.log(`renderer CPU side by side, ${seconds} s each after ${settleMs / 1000} s settling, one browser run ` +
  `(share of a core); load ${load()}`);
const pairs = { muted: [], sound: [] };
for (let r = 0; r < rounds; ++r) {
  const muted = await round(false);
  const sound = await round(true);
  pairs.muted.push([muted.game.total, muted.floor.total]);
  pairs.sound.push([sound.game.total, sound.floor.total]);
  console.log(`round ${r + 1}, load ${load()}:\n` +
    `  muted: page ${fmt(muted.game)} beside floor ${fmt(muted.floor)}: ${(muted.game.total / muted.floor.total).toFixed(2)}x\n` +
    `  sound: page ${fmt(sound.game)} beside floor ${fmt(sound.floor)}: ${(sound.game.total / sound.floor.total).toFixed(2)}x`);
}
await close();
floorSite.server.close();
gameSite.server.close();
console.log(`pooled over the rounds: muted ${pooled(pairs.muted).toFixed(2)}x the floor ` +
  `(95 % of resamplings ${pooledInterval(pairs.muted)}; goal 1.2x), with sound ${pooled(pairs.sound).toFixed(2)}x ` +
  `the floor with a worklet (${pooledInterval(pairs.sound)}; goal 1.1x)`);
console.log(`median of the rounds: muted ${median(ratios(pairs.muted)).toFixed(2)}x, ` +
  `with sound ${median(ratios(pairs.sound)).toFixed(2)}x; load ${load()}`);
