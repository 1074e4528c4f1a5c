// The page in headless Chromium against the native build: the same pictures,
// the same calls for the same keys, the same samples for the same schedule;
// the demo, a lost focus and a hidden tab (each pauses a game played by hand).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serveSite, launchBrowser, waitForEnd, waitGameTime, pagePicture, pngPicture, screenPicture, chromiumPath, webBuild } from './page_driver.mjs';

const native = process.env.RR_NATIVE;
const renderSchedule = process.env.RR_RENDER_SCHEDULE;
const scenarios = process.env.RR_SCENARIOS;
const work = mkdtempSync(path.join(tmpdir(), 'rr-page-test-'));
let site, browser;

before(async () => {
  assert.ok(native && renderSchedule && scenarios, 'RR_NATIVE, RR_RENDER_SCHEDULE and RR_SCENARIOS must be set (ctest sets them)');
  assert.ok(existsSync(chromiumPath), `${chromiumPath} is missing (bash scripts/setup.sh test installs Debian's chromium)`);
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

// Opens a key script in the page as a player would: the game under way ends
// and the script replays, or the page says why it cannot (answered).
async function openKeys(page, file) {
  const runs = await page.evaluate(() => Module.rrPage.runs);
  await page.evaluate(() => { Module.rrPage.refusal = null; });
  await page.setInputFiles('#open', file);
  await page.waitForFunction((n) => Module.rrPage.runs > n || Module.rrPage.refusal !== null, runs);
  return page.evaluate(() => Module.rrPage.refusal);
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

// Key scripts the native build refuses are refused in the page with its
// message, and the game under way goes on; one it plays, the page plays.
test('key scripts in the page: the native build\'s limits and messages, the game going on after a refusal', async () => {
  const bigLines = [];
  for (let t = 0, size = 0; size < 2_700_000; t += 3) {
    bigLines.push(`${t} 6`);
    size += bigLines[bigLines.length - 1].length + 1;
  }
  const cases = [
    { name: 'bad.keys', text: '0 space\n10 nosuchkey\n' },
    { name: 'long.keys', text: 'a'.repeat(5000) + '\n' },
    { name: 'huge.keys', text: null, size: (16 << 20) + 4096 },  // zeros, as /dev/zero gives
    { name: 'big.keys', text: bigLines.join('\n') + '\n' },
  ];
  const page = await openPage('?trace');
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');
  await page.keyboard.press('6');
  for (const { name, text, size } of cases) {
    const file = path.join(work, name);
    writeFileSync(file, text === null ? Buffer.alloc(size) : text);
    const run = spawnSync(native, ['--headless', '--keys', file, '--stop-at', '2000'], { encoding: 'utf8', cwd: work });
    const refusal = await openKeys(page, file);
    if (run.status === 0) {
      assert.equal(refusal, null, `${name}: native plays it, the page says ${refusal}`);
      continue;
    }
    assert.equal(run.status, 2, `${name}: ${run.stderr}`);
    const nativeMessage = run.stderr.trim().replace(file, name);
    assert.equal(refusal, nativeMessage, name);
    assert.equal(await page.textContent('#status'), nativeMessage, name);
    // The game under way goes on.
    assert.equal(await page.evaluate(() => Module.rrPage.outcome), null, name);
    await waitGameTime(page, 2 * 96);
  }
  // The big one replays.
  assert.equal(await page.evaluate(() => Module.rrPage.runs), 2);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Without a stop line a replay ends where its last key has been played and
// the game waits for another, as the native run of the same script does.
test('a replay without a stop line ends with its script and says so', async () => {
  const keys = path.join(work, 'no_stop.keys');
  writeFileSync(keys, '100 space\n');
  const expected = runNative(keys);
  const page = await openPage('?trace');
  await openKeys(page, keys);
  assert.equal(await waitForEnd(page), 'stopped');
  assert.equal(await page.evaluate(() => Module.rrPage.status), 0);
  assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), expected.trace);
  assert.match(await page.textContent('#status'), /the replay's key script is over/);
  await page.close();
});

// The address query is read by the command line's rules: a bad or unknown
// value is shown and nothing runs.
test('a bad address query is refused on the page and nothing runs', async () => {
  const cases = [
    ['?speed=-1&demo', /--speed: '-1' is not 0\.5, 1, 2, 4 or 8/],
    ['?speed=1e9&demo', /--speed: '1e9' is not/],
    ['?speed=2', /--speed is for --replay and --demo/],
    ['?demo=0', /demo takes no value/],
    ['?nosuch', /\?nosuch: the page takes/],
  ];
  for (const [query, message] of cases) {
    const page = await openPage(query);
    await page.waitForFunction(() => Module.rrPage.outcome !== null);
    assert.equal(await page.evaluate(() => Module.rrPage.outcome), 'refused', query);
    assert.match(await page.textContent('#status'), message, query);
    assert.equal(await page.evaluate(() => Module.rrPage.firstShowMs), null, `${query}: something was shown`);
    await page.close();
  }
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
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#screenshot')]);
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
  { name: 'P', pause: (page) => page.keyboard.press('p'), resume: (page) => page.keyboard.press('p') },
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
  const page = await openPage('?demo&trace&speed=8');
  await page.waitForFunction(() => Module.rrPage.now() > 2000);
  await page.keyboard.press('p');
  const atPause = await settledTime(page);
  await page.waitForTimeout(500);  // about 2300 tone units at this speed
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

test('the demo page seeks: the arrow jumps 10 s on, and its trace is the native demo\'s to where it ended', async () => {
  // The page keeps a recording (and here a trace) all along: seeking still works.
  const page = await openPage('?demo&trace');
  await waitGameTime(page, 300);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => Module.rrPage.now() >= 5826, null, { timeout: 60000 });
  assert.match(await page.textContent('#status'), /^at 0:1\d$/);
  await waitGameTime(page, 200);
  await page.evaluate(() => Module._rr_web_close());
  assert.equal(await waitForEnd(page), 'closed');
  // The run as if watched straight through: the headless demo's lines, byte for byte, up to its end line.
  const lines = (await page.evaluate(() => Module.rrPage.trace())).trimEnd().split('\n');
  assert.match(lines.at(-1), /^\d+ end closed$/);
  const demoTrace = path.join(work, 'seek-demo.trace');
  const run = spawnSync(native, ['--headless', '--demo', '--trace', demoTrace], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const straight = readFileSync(demoTrace, 'utf8').split('\n');
  assert.deepEqual(lines.slice(0, -1), straight.slice(0, lines.length - 1));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the demo page plays to the win, call for call as the native demo', async () => {
  // Eight times as fast: the game's own times are the same at any pace.
  const page = await openPage('?demo&trace&speed=8');
  assert.equal(await waitForEnd(page, 120000), 'win');
  const trace = await page.evaluate(() => Module.rrPage.trace());
  const demoTrace = path.join(work, 'demo.trace');
  const run = spawnSync(native, ['--headless', '--demo', '--trace', demoTrace], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assertSameCalls(trace, readFileSync(demoTrace, 'utf8'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A run link (ramp-rider --share) opened in the page: its run replays from
// the Start button to its end, says how it ended, and gives its link back.
function shareCode(keys) {
  const run = spawnSync(native, ['--share', keys], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const [address, code] = run.stdout.trim().split('#run=');
  assert.equal(address, 'index.html');
  return code;
}

test('a shared winning run plays to the win from its link, and Copy link gives it back', async () => {
  const win = path.join(scenarios, 'win.keys');
  const code = shareCode(win);
  const page = await openPage('?trace&speed=8#run=' + code);
  await page.click('#begin');
  assert.equal(await waitForEnd(page, 120000), 'win');
  assert.match(await page.textContent('#status'), /Game over \(win\)/);
  assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), runNative(win).trace);
  assert.equal(await page.isHidden('#link'), false);
  await page.click('#link');
  const link = await page.evaluate(() => Module.rrPage.link);
  assert.equal(link, site.base + '#run=' + code);
  assert.ok(link.length <= 1000, `${link.length} characters`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a damaged, cut, foreign or over-long run link is refused by name and nothing runs', async () => {
  const code = shareCode(path.join(scenarios, 'win.keys'));
  const at = Math.floor(code.length / 2);
  const changed = code.slice(0, at) + String.fromCharCode(code.charCodeAt(at) ^ 1) + code.slice(at + 1);
  // Version 2 of an empty run, its check right: bytes 2 0 0, then FNV-1a.
  let hash = 2166136261;
  for (const b of [2, 0, 0]) hash = Math.imul(hash ^ b, 16777619) >>> 0;
  const bytes = [2, 0, 0, hash & 255, (hash >>> 8) & 255, (hash >>> 16) & 255, hash >>> 24];
  const otherVersion = Buffer.from(bytes).toString('base64url');
  const cases = [
    [changed, /the run link is refused: it is damaged/],
    [code.slice(0, -5), /the run link is refused: it is damaged/],
    [otherVersion, /the run link is refused: it is of version 2, and this game reads version 1/],
    ['A'.repeat(200000), /the run link is refused: it is 87466 characters long, longer than any whole game's \(87465\)/],
  ];
  for (const [bad, message] of cases) {
    const page = await openPage('#run=' + bad);
    await page.waitForFunction(() => Module.rrPage.outcome !== null);
    assert.equal(await page.evaluate(() => Module.rrPage.outcome), 'refused');
    assert.match(await page.textContent('#status'), message);
    assert.equal(await page.evaluate(() => Module.rrPage.firstShowMs), null, 'something was shown');
    await page.close();
  }
});

test('a replay taken over with Enter takes the player\'s keys; its recording replays natively', async () => {
  const win = path.join(scenarios, 'win.keys');
  const page = await openPage('?trace&speed=8#run=' + shareCode(win));
  await page.click('#begin');
  // Past the first jump (26736), before the second's throttle (31592).
  await page.waitForFunction(() => Module.rrPage.now() >= 28000, null, { timeout: 60000 });
  await page.keyboard.press('Enter');
  const takenAt = await page.evaluate(() => Module.rrPage.now());
  assert.match(await page.textContent('#status'), /taken over/);
  for (let i = 0; i < 4; ++i) await page.keyboard.press('6');
  await waitGameTime(page, 6 * 96);
  await page.keyboard.press('Control+c');
  assert.equal(await waitForEnd(page), 'break');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#keys')]);
  const recording = path.join(work, 'taken.keys');
  await download.saveAs(recording);
  const keys = (file) => readFileSync(file, 'utf8').split('\n').filter((l) => /^\d/.test(l));
  const recorded = keys(recording);
  const replayed = keys(win).filter((l) => Number(l.split(' ')[0]) <= takenAt);
  assert.deepEqual(recorded.slice(0, replayed.length), replayed);
  const own = recorded.slice(replayed.length);
  assert.equal(own.filter((l) => / 6$/.test(l)).length, 4, own.join('\n'));
  assert.match(own.at(-1), / break$/);
  assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), runNative(recording).trace);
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

// The worklet's queue, run here on its own: a piece plays a cushion (4800
// samples) behind the newest sample sent, a gap between pieces is silence,
// and a piece far from where the queue stands moves it there at once.
test('the worklet plays its pieces in order, a cushion behind, silent between them', async () => {
  const page = await openPage();
  const source = await page.evaluate(() => Module.rrPage.soundWorkletSource);
  await page.close();
  let Processor = null;
  class AudioWorkletProcessor { constructor() { this.port = {}; } }
  new Function('AudioWorkletProcessor', 'registerProcessor', source)(AudioWorkletProcessor, (name, c) => { Processor = c; });
  const node = new Processor();
  const value = (at) => ((at % 997) + 1) / 1000;
  const sent = [];
  const send = (first, length) => {
    const samples = Float32Array.from({ length }, (_, i) => value(first + i));
    sent.push([first, first + length]);
    node.port.onmessage({ data: { first, samples } });
  };
  const expected = (at) => (sent.some(([from, to]) => at >= from && at < to) ? Math.fround(value(at)) : 0);
  const play = (quanta, from) => {
    for (let q = 0; q < quanta; ++q) {
      const out = new Float32Array(128).fill(9);
      assert.equal(node.process([], [[out]]), true);
      const at = out.findIndex((v, i) => v !== expected(from + 128 * q + i));
      assert.equal(at, -1, `sample ${from + 128 * q + at}: played ${out[at]}, expected ${expected(from + 128 * q + at)}`);
    }
  };
  const silent = new Float32Array(128).fill(9);
  node.process([], [[silent]]);
  assert.ok(silent.every((v) => v === 0), 'nothing sent yet: silence');
  send(0, 5056);  // plays from 5056 - 4800
  send(5184, 256);  // 128 silent samples before it; near enough: no jump
  play(40, 256);
  send(100000, 4928);  // far ahead: the queue moves to 100128
  play(3, 100128);
});

test('a key held while the page loses focus is released', async () => {
  const page = await openPage();
  await page.keyboard.press('Space');
  await page.keyboard.press('Space');
  await page.keyboard.down('6');
  await page.waitForTimeout(800);  // past the repeat's first delay
  const held = await page.evaluate(() => Module.rrPage.keysSent());
  assert.ok(held >= 4, `the held key was sent ${held - 2} times`);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const atBlur = await page.evaluate(() => Module.rrPage.keysSent());
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => Module.rrPage.keysSent()), atBlur);
  await page.keyboard.up('6');
  await page.close();
});

// The page losing the focus, as the browser tells of it.
const setHidden = (page, hidden) => page.evaluate((on) => {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (on ? 'hidden' : 'visible') });
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => on });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
// The demo takes no pause from the focus (the tests below), but a browser
// barely runs a hidden tab's timers: the demo's clock stands still then.
test('a hidden tab holds the demo, which goes on without racing when shown', async () => {
  const page = await openPage('?demo&trace');
  await page.waitForFunction(() => Module.rrPage.now() > 200);
  await setHidden(page, true);
  // At most the wait under way when the tab was hidden completes.
  const atHide = await settledTime(page);
  await page.waitForTimeout(1500);  // about 870 tone units
  const stillHidden = await page.evaluate(() => Module.rrPage.now());
  assert.equal(stillHidden, atHide, `the game went on from ${atHide} to ${stillHidden} while hidden`);
  const shownAt = Date.now();
  await setHidden(page, false);
  const atShow = await page.evaluate(() => Module.rrPage.now());
  assert.ok(atShow - stillHidden < unitsSince(shownAt), `the game raced from ${stillHidden} to ${atShow} when shown`);
  await page.waitForFunction((t) => Module.rrPage.now() > t + 100, atShow);
  assert.deepEqual(page.errors, []);
  await page.close();
});

const aways = [
  { name: 'another window taking the focus', leave: (page) => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
    back: (page) => page.evaluate(() => window.dispatchEvent(new Event('focus'))) },
  { name: 'a hidden tab', leave: (page) => setHidden(page, true), back: (page) => setHidden(page, false) },
];
for (const { name, leave, back } of aways) {
  test(`${name} pauses a game played by hand, as the window does, until the player is back`, async () => {
    const page = await openPage();
    await page.click('#begin');
    await page.keyboard.press('Space');
    await page.keyboard.press('Space');
    await page.keyboard.press('6');
    await waitGameTime(page, 2 * 96);
    assert.equal(await page.evaluate(() => Module.rrPage.audioRunning()), true);
    await leave(page);
    assert.equal(await page.evaluate(() => Module.rrPage.paused()), true);
    assert.equal(await page.textContent('#paused'), 'PAUSED - P goes on');
    assert.equal(await page.isVisible('#paused'), true);
    assert.equal(await page.textContent('#pause'), 'Go on');
    const atLeave = await settledTime(page);
    await page.waitForTimeout(1200);  // about 700 tone units
    assert.equal(await page.evaluate(() => Module.rrPage.now()), atLeave);
    assert.equal(await page.evaluate(() => Module.rrPage.audioRunning()), false);
    const backAt = Date.now();
    await back(page);
    assert.equal(await page.evaluate(() => Module.rrPage.paused()), false);
    assert.equal(await page.isVisible('#paused'), false);
    const atBack = await page.evaluate(() => Module.rrPage.now());
    assert.ok(atBack - atLeave < unitsSince(backAt), `the game raced from ${atLeave} to ${atBack} after coming back`);
    await page.waitForFunction((t) => Module.rrPage.now() > t + 100, atBack);
    await page.waitForFunction(() => Module.rrPage.audioRunning());
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the demo plays on when another window takes the focus', async () => {
  const page = await openPage('?demo');
  await page.waitForFunction(() => Module.rrPage.now() > 200);
  await aways[0].leave(page);
  const atLeave = await page.evaluate(() => Module.rrPage.now());
  await page.waitForFunction((t) => Module.rrPage.now() > t + 200, atLeave);
  assert.equal(await page.evaluate(() => Module.rrPage.paused()), false);
  assert.equal(await page.isVisible('#paused'), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a touch screen gets buttons for the title key, 4, 6 and the break', async () => {
  const touch = await browser.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 400, height: 700 } });
  const page = await touch.newPage();
  await page.goto(site.base + '?trace');
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.runtimeMs !== null);
  assert.equal(await page.isVisible('#padLeft'), true);
  // The status line names the buttons, not keys a touch screen has not.
  const said = () => page.textContent('#status');
  assert.match(await said(), /The 4 and 6 buttons set the throttle; Pause pauses; Break is the break key/);
  await page.tap('#start button');
  await page.tap('[data-key="space"]');
  await page.tap('[data-key="space"]');
  await page.tap('[data-key="6"]');
  await waitGameTime(page, 2 * 96);
  assert.doesNotMatch(await said(), /Ctrl\+C|P pauses/);
  await page.tap('#break');
  assert.equal(await waitForEnd(page), 'break');
  await touch.close();
});

// A pad stands in for the browser's: navigator.getGamepads answers it, and
// the page is told it was connected, as a browser does.
async function plugPad(page) {
  await page.evaluate(() => {
    const pad = { index: 0, connected: true, mapping: 'standard', buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null];
    const event = new Event('gamepadconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  });
}
const padButton = (page, index, pressed) => page.evaluate(([i, on]) => { window.testPad.buttons[i].pressed = on; }, [index, pressed]);
async function padPress(page, index) {
  await padButton(page, index, true);
  await page.waitForTimeout(100);
  await padButton(page, index, false);
  await page.waitForTimeout(100);
}

test('a gamepad plays the title, the throttle, the pause and the break; its recording replays natively', async () => {
  const page = await openPage('?trace');
  assert.equal(await page.evaluate(() => Module.rrPage.padsRead()), false, 'the pads are read with none connected');
  await plugPad(page);  // during the game
  const A = 0, Y = 3, BACK = 8, START = 9, DPRIGHT = 15, DPLEFT = 14;
  await padPress(page, A);
  await page.waitForTimeout(200);
  await padPress(page, A);
  await padButton(page, DPRIGHT, true);  // held: it repeats
  await page.waitForTimeout(800);
  await padButton(page, DPRIGHT, false);
  await waitGameTime(page, 12 * 96);
  await padPress(page, Y);
  assert.equal(await page.evaluate(() => Module.rrPage.paused()), true);
  assert.equal(await page.isVisible('#paused'), true);
  await padPress(page, Y);
  assert.equal(await page.evaluate(() => Module.rrPage.paused()), false);
  await padPress(page, DPLEFT);
  await waitGameTime(page, 3 * 96);
  await padButton(page, BACK, true);
  await padButton(page, START, true);  // Back and Start together: the break
  await page.waitForTimeout(100);
  await padButton(page, START, false);
  await padButton(page, BACK, false);
  assert.equal(await waitForEnd(page), 'break');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#keys')]);
  const recording = path.join(work, 'pad.keys');
  await download.saveAs(recording);
  const text = readFileSync(recording, 'utf8');
  assert.ok((text.match(/^\d+ 6$/gm) || []).length >= 3, text);
  assert.match(text, /^\d+ 4$/m, text);
  assert.match(text, /^\d+ break$/m, text);
  const expected = runNative(recording);
  assertSameCalls(await page.evaluate(() => Module.rrPage.trace()), expected.trace);
  assert.equal(await pagePicture(page), await pngPicture(page, expected.png));
  // Unplugged, the pads are no longer read.
  await page.evaluate(() => {
    window.testPad.connected = false;
    const event = new Event('gamepaddisconnected');
    event.gamepad = window.testPad;
    window.dispatchEvent(event);
  });
  await page.waitForFunction(() => !Module.rrPage.padsRead());
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A phone in both orientations: the picture whole, filling the width at 4:3
// in portrait, the touch buttons on the screen and never over the picture,
// nothing to scroll or zoom; the buttons play. A screenshot of each goes to
// docs/ when RR_SCREENSHOTS names a folder.
for (const [orientation, width, height] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
  test(`a phone in ${orientation}: the picture whole and unobscured, the touch buttons play`, async () => {
    const phone = await browser.browser.newContext({ hasTouch: true, isMobile: true, deviceScaleFactor: 3, viewport: { width, height } });
    const page = await phone.newPage();
    await page.goto(site.base + '?trace');
    await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
    await page.tap('#begin');
    await page.waitForTimeout(200);  // the canvas placed for the page's final layout
    const layout = await page.evaluate(() => {
      const rect = (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
      return {
        picture: rect(document.getElementById('screen')),
        buttons: [...document.querySelectorAll('.pad button')].map(rect),
        scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
        touchAction: getComputedStyle(document.body).touchAction,
        viewport: document.querySelector('meta[name=viewport]').content,
      };
    });
    const { picture: p, buttons } = layout;
    assert.ok(p.x >= 0 && p.y >= 0 && p.x + p.w <= width + 0.5 && p.y + p.h <= height + 0.5, `the picture ${JSON.stringify(p)} is not whole`);
    assert.ok(Math.abs(p.w * 3 - p.h * 4) <= 4, `the picture is ${p.w} x ${p.h}`);
    if (orientation === 'portrait') assert.ok(p.w >= width - 2, `the picture is ${p.w} wide of ${width}`);
    else assert.ok(p.h >= height * 0.6, `the picture is ${p.h} high of ${height}`);
    assert.equal(buttons.length, 4);
    for (const b of buttons) {
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.w <= width + 0.5 && b.y + b.h <= height + 0.5, `a button ${JSON.stringify(b)} is off the screen`);
      const apart = b.x + b.w <= p.x || b.x >= p.x + p.w || b.y + b.h <= p.y || b.y >= p.y + p.h;
      assert.ok(apart, `a button ${JSON.stringify(b)} covers the picture ${JSON.stringify(p)}`);
      assert.ok(b.y + b.h >= height * 0.5, `a button ${JSON.stringify(b)} is not within reach of a thumb`);
    }
    assert.ok(layout.scroll[0] <= width && layout.scroll[1] <= height, `the page scrolls: ${layout.scroll}`);
    assert.equal(layout.touchAction, 'manipulation');
    assert.match(layout.viewport, /user-scalable=no/);
    if (process.env.RR_SCREENSHOTS) await page.screenshot({ path: path.join(process.env.RR_SCREENSHOTS, `web-phone-${orientation}.png`) });
    await page.tap('[data-key="space"]');
    await page.waitForTimeout(300);
    await page.tap('[data-key="space"]');
    await page.tap('[data-key="6"]');
    await waitGameTime(page, 2 * 96);
    await page.tap('#break');
    assert.equal(await waitForEnd(page), 'break');
    assert.ok(await page.evaluate(() => Module.rrPage.keysSent()) >= 3, 'the touch buttons gave the game no keys');
    await phone.close();
  });
}

// Waits until the service worker's kept files (the number in each of its
// caches) are as `wanted` says; answers them. Polled from here: a page
// function that answers a promise counts as done at once for waitForFunction.
async function waitKept(page, wanted) {
  let kept = {};
  for (let tries = 0; tries < 600; ++tries) {  // a hang guard of a minute
    kept = await page.evaluate(async () => {
      const counts = {};
      for (const name of await caches.keys()) counts[name] = (await (await caches.open(name)).keys()).length;
      return counts;
    });
    if (wanted(kept)) return kept;
    await page.waitForTimeout(100);
  }
  assert.fail(`the kept files stayed ${JSON.stringify(kept)}`);
}

// Loaded once, the page plays offline; a new build served afterwards
// replaces the kept one at the next load online.
test('the page plays offline once loaded, and a new build replaces the old', async () => {
  const copy = mkdtempSync(path.join(tmpdir(), 'rr-site-'));
  cpSync(path.join(webBuild, 'site'), copy, { recursive: true });
  const served = await serveSite(copy);
  const context = await browser.browser.newContext();
  const page = await context.newPage();
  await page.goto(served.base);
  await page.waitForFunction(() => Module.rrPage.firstPictureMs !== null);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitKept(page, (kept) => Object.keys(kept).length === 1 && Object.values(kept)[0] >= 7);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  await page.keyboard.press('Space');
  await page.waitForTimeout(300);
  await page.keyboard.press('Space');
  await page.keyboard.press('6');
  await waitGameTime(page, 2 * 96);
  // A new build: another page text and another worker mark.
  await context.setOffline(false);
  const index = path.join(copy, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>RAMP-RIDER</title>', '<title>RAMP-RIDER new</title>'));
  const worker = path.join(copy, 'service_worker.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'new'"));
  await page.reload();
  assert.equal(await page.title(), 'RAMP-RIDER new');
  await waitKept(page, (kept) => Object.keys(kept).join() === 'ramp-rider-new' && kept['ramp-rider-new'] >= 7);
  await context.setOffline(true);
  await page.reload();
  assert.equal(await page.title(), 'RAMP-RIDER new');
  await page.waitForFunction(() => window.Module && Module.rrPage && Module.rrPage.firstPictureMs !== null);
  await context.close();
  served.server.close();
});

// The archive for game sites, unpacked and served as it is, plays the demo.
test('the site archive unpacked and served plays the demo', async () => {
  const archive = path.join(webBuild, 'ramp-rider-web.zip');
  assert.ok(existsSync(archive), `${archive} is missing (make web writes it)`);
  const unpacked = mkdtempSync(path.join(tmpdir(), 'rr-archive-'));
  const unzip = spawnSync('python3', ['-m', 'zipfile', '-e', archive, unpacked], { encoding: 'utf8' });
  assert.equal(unzip.status, 0, unzip.stderr);
  assert.ok(existsSync(path.join(unpacked, 'index.html')), 'index.html is not at the archive\'s root');
  const served = await serveSite(unpacked);
  const page = await browser.context.newPage();
  await page.goto(served.base + '?demo&speed=8&trace');
  assert.equal(await waitForEnd(page, 120000), 'win');
  await page.close();
  served.server.close();
});
