// What the measuring scripts that set the page against the floor share: the
// game started riding in a tab, a renderer's CPU over a stretch by thread,
// and the ratio pooled over rounds with its interval.

// The page riding: the player's gesture (sound may start), the title, the
// throttle up three notches; muted unless asked for sound.
export async function startRiding(page, url, withSound) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  await page.click('#begin');
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('6');
  if (!withSound) await page.click('#mute');
}

// A process's CPU by thread name, as shares of a core over `seconds`, from
// two readings of process_threads.mjs's threadTicks.
export function shares(before, after, seconds) {
  const parts = {};
  let total = 0;
  for (const name of Object.keys(after)) {
    parts[name] = (after[name] - (before[name] || 0)) / seconds;
    total += parts[name];
  }
  return { total, parts };
}

export const fmt = ({ total, parts, browserTotal }) => `${total.toFixed(2)} % (` + Object.entries(parts)
  .filter(([, v]) => v >= 0.1).sort((a, b) => b[1] - a[1]).map(([name, v]) => `${name} ${v.toFixed(1)}`).join(', ') +
  (browserTotal === undefined ? ')' : `; whole browser ${browserTotal.toFixed(2)} %)`);
export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const ratios = (pairs) => pairs.map(([page, floor]) => page / floor);
// Each round's (page, floor) figures pooled: the sum of the page's over the
// sum of the floor's.
export const pooled = (pairs) => pairs.reduce((sum, [page]) => sum + page, 0) / pairs.reduce((sum, [, floor]) => sum + floor, 0);
// How far the pooled ratio could move with other rounds like these: the
// middle 95 % of the pooled ratios of 10,000 resamplings of the rounds (a
// fixed seed, so the same figures give the same interval).
export const pooledInterval = (pairs) => {
  let seed = 12345;
  const pick = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return pairs[(seed >>> 8) % pairs.length];
  };
  const all = [];
  for (let i = 0; i < 10000; ++i) all.push(pooled(pairs.map(pick)));
  all.sort((a, b) => a - b);
  return `${all[250].toFixed(2)}-${all[9749].toFixed(2)}`;
};
