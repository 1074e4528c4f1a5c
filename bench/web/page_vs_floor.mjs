// The page's renderer CPU against the floor (bench/web/floor/, a bare page
// that only keeps the game's pace) in one browser run, each in a tab of its
// own, one after the other: muted against the floor drawing only, and with
// sound against the floor with a running worklet.
// Usage: node bench/web/page_vs_floor.mjs [SECONDS]
// Goals: muted within 1.2 times the floor; with sound within 1.1 times.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveSite, launchBrowser } from '../../tests/hosts/web/page_driver.mjs';

const seconds = Number(process.argv[2]) || 10;
const floorSite = await serveSite(path.join(path.dirname(fileURLToPath(import.meta.url)), 'floor'));
const gameSite = await serveSite();
const { browser, context, close } = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
const cdp = await browser.newBrowserCDPSession();
const renderers = async () => {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return Object.fromEntries(processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime]));
};
// The busiest renderer's share of a core over the stretch (the tab measured
// is the only one doing anything).
const measure = async (page) => {
  await page.waitForTimeout(2000);  // settled
  const start = await renderers();
  await page.waitForTimeout(seconds * 1000);
  const end = await renderers();
  return Math.max(...Object.keys(end).map((id) => end[id] - (start[id] || 0))) * 100 / seconds;
};

async function floor(withAudio) {
  const page = await context.newPage();
  await page.goto(floorSite.base);
  if (withAudio) await page.evaluate(() => window.startAudio());
  const share = await measure(page);
  await page.close();
  return share;
}
async function game(withSound) {
  const page = await context.newPage();
  await page.goto(gameSite.base);
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  await page.click('#begin');  // the player's gesture: sound may start
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('6');  // riding
  if (!withSound) await page.click('#mute');
  const share = await measure(page);
  await page.close();
  return share;
}

const rows = [];
for (let round = 0; round < 2; ++round) {
  const f = await floor(false), g = await game(false);
  const fa = await floor(true), ga = await game(true);
  rows.push({ f, g, fa, ga });
}
await close();
floorSite.server.close();
gameSite.server.close();
const fmt = (v) => v.toFixed(2) + ' %';
console.log(`renderer CPU, ${seconds} s each, one browser run (share of a core):`);
for (const { f, g, fa, ga } of rows) {
  console.log(`  muted:      page ${fmt(g)}, floor ${fmt(f)}: ${(g / f).toFixed(2)}x (goal 1.2x)`);
  console.log(`  with sound: page ${fmt(ga)}, floor with worklet ${fmt(fa)}: ${(ga / fa).toFixed(2)}x (goal 1.1x)`);
}
