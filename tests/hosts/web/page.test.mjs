// The page in headless Chromium against the native build: the same pictures,
// the same calls for the same keys, the same samples for the same schedule;
// the demo, a lost focus and a hidden tab.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serveSite, launchBrowser, waitForEnd, waitGameTime, pagePicture, pngPicture, screenPicture, chromiumPath } from './page_driver.mjs';

const native = process.env.RR_NATIVE;
const renderSchedule = process.env.RR_RENDER_SCHEDULE;
const scenarios = process.env.RR_SCENARIOS;
const work = mkdtempSync(path.join(tmpdir(), 'rr-page-test-'));
let site, browser;

before(async () => {
  assert.ok(native && renderSchedule && scenarios, 'RR_NATIVE, RR_RENDER_SCHEDULE and RR_SCENARIOS must be set (ctest sets them)');
  assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing (bash scripts/setup.sh installs Debian's chromium)`);
  site = await serveSite();
  browser = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

// A fresh tab on the page; page errors fail the test that made them.
async function openPage(query = '') {
  const page = await browser.context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(site.base + query);
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.runtimeMs !== null);
  return page;
}

// Opens a key script in the page as a player would; the page starts again replaying it.
async function openKeys(page, file) {
  await Promise.all([page.waitForURL(/replay/), page.setInputFiles('#open', file)]);
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.runtimeMs !== null);
}

function runNative(keys, extra = []) {
  const name = path.basename(keys, '.keys') + '-' + Math.random().toString(36).slice(2);
  const trace = path.join(work, name + '.trace'), png = path.join(work, name + '.png');
  const run = spawnSync(native, ['--headless', '--keys', keys, '--trace', trace, '--screenshot', png, ...extra], { encoding: 'utf8' });
  assert.equal(run.status, 0, `native run of ${keys}: ${run.stderr}`);
  return { trace: readFileSync(trace, 'utf8'), png };
}

// The script's keys up to `stopAt`, then a stop line there: the run ends at
// that time in the page and in the native build alike.
function withStop(keys, stopAt) {
  const kept = readFileSync(keys, 'utf8').split('\n').filter((line) => {
    const time = /^\s*(\d+)\s/.exec(line);
    return time && Number(time[1]) <= stopAt;
  });
  const file = path.join(work, `${path.basename(keys, '.keys')}-${stopAt}.keys`);
  writeFileSync(file, [...kept, `${stopAt} stop`, ''].join('\n'));
  return file;
}

// A trace's calls without their times.
function calls(trace) {
  return trace.split('\n').filter(Boolean).map((line) => line.replace(/^\S+ /, ''));
}

// The page's trace shows the measured times of a real-time run; the calls,
// their order and the ending are the native run's, line for line.
function assertSameCalls(pageTrace, nativeTrace) {
  const page = calls(pageTrace), native = calls(nativeTrace);
  const i = page.findIndex((call, n) => call !== native[n]);
  assert.ok(i === -1 && page.length === native.length,
    `call ${i + 1} of ${page.length} (native ${native.length}): page '${page[i]}', native '${native[i]}'`);
}

test('the title screen on the canvas is the native picture', async () => {
  const empty = path.join(work, 'empty.keys');
  writeFileSync(empty, '');
  const { png } = runNative(empty);
  const page = await openPage();
  await page.waitForFunction(() => Module.rrPage.firstPictureMs !== null);
  const expected = await pngPicture(page, png);
  assert.equal(await pagePicture(page), expected);
  // On the page, each pixel a sharp block of whole-number size, 4:3 within
  // a pixel or so of rounding.
  assert.equal(await screenPicture(page), expected);
  const shape = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { width: box.width, height: box.height };
  });
  assert.ok(Math.abs(shape.width * 3 - shape.height * 4) <= 4, `the picture is ${shape.width} x ${shape.height}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Scripts replayed in the page on its real clock: the calls, the ending and
// the last picture are those of the native headless run.
const replays = [
  { name: 'first_frame', stopAt: 200 },
  { name: 'four_at_speed_zero', stopAt: 300 },
  { name: 'other_keys', stopAt: 500 },
  { name: 'break_on_title', stopAt: 100 },
  { name: 'break_in_play' },
];
for (const { name, stopAt } of replays) {
  test(`a replay of ${name} in the page makes the native calls and picture`, async () => {
    const scenario = path.join(scenarios, name + '.keys');
    const keys = stopAt === undefined ? scenario : withStop(scenario, stopAt);
    const expected = runNative(keys);
    const page = await openPage('?trace');
    await openKeys(page, keys);
    await waitForEnd(page);
    const trace = await page.evaluate(() => Module.rrPage.trace());
    assertSameCalls(trace, expected.trace);
    assert.equal(await pagePicture(page), await pngPicture(page, expected.png));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('a key script with a bad line is refused, naming the file and the line', async () => {
  const bad = path.join(work, 'bad.keys');
  writeFileSync(bad, '0 space\n10 nosuchkey\n');
  const page = await openPage();
  await openKeys(page, bad);
  assert.equal(await waitForEnd(page), 'refused');
  assert.equal(await page.evaluate(() => Module.rrPage.status), 2);
  assert.match(await page.textContent('#status'), /^ramp-rider: bad\.keys:2: .*nosuchkey/);
  await page.close();
});

test('keys typed into the page: its recording replays natively to the same calls', async () => {
  const page = await openPage('?trace');
  await page.click('#begin');
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');
  await page.waitForTimeout(400);
  await page.keyboard.down('6');  // held: the page repeats it
  await page.waitForTimeout(900);
  await page.keyboard.up('6');
  // The game takes one key a frame (96 units), 15 wait at most: break once it
  // has taken them all.
  await waitGameTime(page, 16 * 96);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('4');
  await waitGameTime(page, 3 * 96);
  await page.keyboard.press('Control+c');
  assert.equal(await waitForEnd(page), 'break');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#keys')]);
  const recording = path.join(work, 'typed.keys');
  await download.saveAs(recording);
  const text = readFileSync(recording, 'utf8');
  assert.match(text, /^\d+ 6$/m, text);
  assert.match(text, /^\d+ right$/m, text);
  assert.match(text, /^\d+ break$/m, text);
  const trace = await page.evaluate(() => Module.rrPage.trace());
  const expected = runNative(recording);
  assertSameCalls(trace, expected.trace);
  const picture = await pngPicture(page, expected.png);
  assert.equal(await pagePicture(page), picture);
  // The picture the page saves is that same picture.
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#png')]);
  const png = path.join(work, 'saved.png');
  await saved.saveAs(png);
  assert.equal(await pngPicture(page, png), picture);
  await page.close();
});

// The game's time once its clock stands still: the wait under way when it
// was stopped may still complete, however late a loaded machine runs it.
async function settledTime(page) {
  let last = await page.evaluate(() => Module.rrPage.now());
  for (let i = 0; i < 100; ++i) {
    await page.waitForTimeout(300);
    const now = await page.evaluate(() => Module.rrPage.now());
    if (now === last) break;
    last = now;
  }
  return last;
}
// The most the game's clock may have gone since the wall time `since` (ms):
// the wall's own tone units and the wait under way, never the time it stood.
const unitsSince = (since) => ((Date.now() - since) / 1000) * (1193180 / 2048) + 96;

// P (or the Pause key, or the button) stops the game's clock and goes on;
// the overlay says so and the raster stays the game's own.
const pauses = [
  { name: 'P', pause: (page) => page.keyboard.press('p'), resume: (page) => page.keyboard.press('P') },
  { name: 'the Pause key and the button', pause: (page) => page.keyboard.press('Pause'), resume: (page) => page.click('#pause') },
];
for (const { name, pause, resume } of pauses) {
  test(`a pause by ${name} holds the game's time and leaves no trace in its recording`, async () => {
    const page = await openPage('?trace');
    await page.click('#begin');
    await page.keyboard.press('Space');
    await page.waitForTimeout(300);
    await page.keyboard.press('Space');
    await page.keyboard.press('6');
    await waitGameTime(page, 4 * 96);
    await pause(page);
    assert.equal(await page.evaluate(() => Module.rrPage.paused()), true);
    assert.equal(await page.isVisible('#paused'), true);
    // At most the wait under way when the pause came completes.
    const atPause = await settledTime(page);
    const picture = await pagePicture(page);
    // Keys while paused go nowhere; the clock and the sound stand still.
    await page.keyboard.press('6');
    await page.waitForTimeout(1200);  // about 700 tone units
    assert.equal(await page.evaluate(() => Module.rrPage.now()), atPause);
    assert.equal(await pagePicture(page), picture);
    assert.equal(await page.evaluate(() => Module.rrPage.audioRunning()), false);
    const resumedAt = Date.now();
    await resume(page);
    assert.equal(await page.isVisible('#paused'), false);
    // Going on without racing through the pause.
    const atResume = await page.evaluate(() => Module.rrPage.now());
    assert.ok(atResume - atPause < unitsSince(resumedAt), `the game raced from ${atPause} to ${atResume} after the pause`);
    await page.keyboard.press('4');
    await waitGameTime(page, 3 * 96);
    await page.keyboard.press('Control+c');
    assert.equal(await waitForEnd(page), 'break');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#keys')]);
    const recording = path.join(work, `paused-${pauses.findIndex((p) => p.name === name)}.keys`);
    await download.saveAs(recording);
    const text = readFileSync(recording, 'utf8');
    assert.equal(text.match(/^\d+ 6$/gm)?.length, 1, text);
    assert.match(text, /^\d+ 4$/m, text);
    const expected = runNative(recording);
    assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), expected.trace);
    assert.equal(await pagePicture(page), await pngPicture(page, expected.png));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the demo pauses and goes on to the win, call for call as the native demo', async () => {
  const page = await openPage('?demo&trace&speed=20');
  await page.waitForFunction(() => Module.rrPage.now() > 2000);
  await page.keyboard.press('p');
  const atPause = await settledTime(page);
  await page.waitForTimeout(500);  // about 5800 tone units at this speed
  assert.equal(await page.evaluate(() => Module.rrPage.now()), atPause);
  await page.keyboard.press('p');
  assert.equal(await waitForEnd(page, 120000), 'win');
  const demoTrace = path.join(work, 'demo-paused.trace');
  const run = spawnSync(native, ['--headless', '--demo', '--trace', demoTrace], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), readFileSync(demoTrace, 'utf8'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a game ended by Download keys replays natively up to its stop line', async () => {
  const page = await openPage('?trace');
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.keyboard.press('6');
  await waitGameTime(page, 2 * 96);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#keys')]);
  assert.equal(await waitForEnd(page), 'closed');
  const recording = path.join(work, 'closed.keys');
  await download.saveAs(recording);
  const text = readFileSync(recording, 'utf8');
  assert.match(text, /^\d+ stop$/m, text);
  const trace = calls(await page.evaluate(() => Module.rrPage.trace()));
  const expected = calls(runNative(recording).trace);
  assert.equal(trace.pop(), 'end closed');
  assert.equal(expected.pop(), 'end stopped');
  assert.deepEqual(trace, expected);
  await page.close();
});

test('the demo page plays to the win, call for call as the native demo', async () => {
  // Twenty times as fast: the game's own times are the same at any pace.
  const page = await openPage('?demo&trace&speed=20');
  assert.equal(await waitForEnd(page, 120000), 'win');
  const trace = await page.evaluate(() => Module.rrPage.trace());
  const demoTrace = path.join(work, 'demo.trace');
  const run = spawnSync(native, ['--headless', '--demo', '--trace', demoTrace], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assertSameCalls(trace, readFileSync(demoTrace, 'utf8'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the samples handed to the worklet are the native renderer\'s for the same schedule', async () => {
  const stopAt = 2400;
  const keys = withStop(path.join(scenarios, 'six_every_frame.keys'), stopAt);
  const page = await openPage('?test');
  await openKeys(page, keys);
  await page.click('#begin');
  await waitForEnd(page);
  const pieces = await page.evaluate(() => Module.rrPage.posted.map((p) => ({ first: p.first, samples: Array.from(p.samples) })));
  assert.ok(pieces.length > 10, `only ${pieces.length} pieces of sound were sent`);
  const first = pieces[0].first;
  const end = Math.max(...pieces.map((p) => p.first + p.samples.length));
  assert.ok(end - first > 48000, `only ${end - first} samples were sent`);
  const out = path.join(work, 'samples.f32');
  const run = spawnSync(renderSchedule, [keys, String(stopAt), String(first), String(end - first), out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const bytes = readFileSync(out);
  const expected = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4);
  for (const piece of pieces) {
    const slice = expected.subarray(piece.first - first, piece.first - first + piece.samples.length);
    const at = piece.samples.findIndex((value, i) => !Object.is(Math.fround(value), slice[i]));
    assert.equal(at, -1, `sample ${piece.first + at}: page ${piece.samples[at]}, native ${slice[at]}`);
  }
  // Where nothing was sent the native renderer is silent too.
  const sent = new Uint8Array(end - first);
  for (const piece of pieces) sent.fill(1, piece.first - first, piece.first - first + piece.samples.length);
  const loud = expected.findIndex((value, i) => !sent[i] && value !== 0);
  assert.equal(loud, -1, `sample ${first + loud} sounds natively but was never sent`);
  await page.close();
});

test('a key held while the page loses focus is released', async () => {
  const page = await openPage();
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.keyboard.down('6');
  await page.waitForTimeout(800);  // past the repeat's first delay
  const held = await page.evaluate(() => Module.rrPage.keysSent);
  assert.ok(held >= 4, `the held key was sent ${held - 2} times`);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const atBlur = await page.evaluate(() => Module.rrPage.keysSent);
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => Module.rrPage.keysSent), atBlur);
  await page.keyboard.up('6');
  await page.close();
});

test('a hidden tab holds the game, which goes on without racing when shown', async () => {
  const page = await openPage('?trace');
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => Module.rrPage.now() > 200);
  const setHidden = (hidden) => page.evaluate((on) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (on ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => on });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  // At most the wait under way when the tab was hidden completes.
  const atHide = await settledTime(page);
  await page.waitForTimeout(1500);  // about 870 tone units
  const stillHidden = await page.evaluate(() => Module.rrPage.now());
  assert.equal(stillHidden, atHide, `the game went on from ${atHide} to ${stillHidden} while hidden`);
  const shownAt = Date.now();
  await setHidden(false);
  const atShow = await page.evaluate(() => Module.rrPage.now());
  assert.ok(atShow - stillHidden < unitsSince(shownAt), `the game raced from ${stillHidden} to ${atShow} when shown`);
  await page.waitForFunction((t) => Module.rrPage.now() > t + 100, atShow);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a touch screen gets buttons for the title key, 4, 6 and the break', async () => {
  const touch = await browser.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 400, height: 700 } });
  const page = await touch.newPage();
  await page.goto(site.base + '?trace');
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.runtimeMs !== null);
  assert.equal(await page.isVisible('#touch'), true);
  await page.tap('#start button');
  await page.tap('[data-key="32"]');
  await page.tap('[data-key="32"]');
  await page.tap('[data-key="54"]');
  await waitGameTime(page, 2 * 96);
  await page.tap('#break');
  assert.equal(await waitForEnd(page), 'break');
  await touch.close();
});
