// The browser build in a real browser: it starts and draws, a touch drag launches the ball, the
// built-in player finishes a game and reports it, the save outlives a reload, a second tab is refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, open, firstFrame, readPng, colourCount, repo } from './support.mjs';

// The desktop build beside it (scripts/build.sh build Release), whose headless game the page's must match.
const desktop = process.env.RC_DESKTOP || join(repo, 'build', 'rollcrash');
function desktopLine(args) {
  const data = mkdtempSync(join(tmpdir(), 'rc-page-'));
  return new Promise((done, fail) =>
    execFile(desktop, [...args, '--data-dir', data], { timeout: 300000 }, (error, stdout) => {
      rmSync(data, { recursive: true, force: true });
      error ? fail(error) : done(stdout.trim());
    }));
}

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A game takes a while on a software renderer: its 1300-odd frames at a few dozen a second.
const gameTimeout = 420000;


test('the page starts, draws the menu and raises no GL error', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    const { page, messages, glErrors } = await open(context, server.url);
    await firstFrame(page);
    // Let it draw a few more frames, the menu's texts included.
    await page.waitForTimeout(3000);
    const shot = readPng(await page.screenshot());
    assert.equal(shot.width, 1280);
    assert.ok(colourCount(shot) > 50, `the canvas holds only ${colourCount(shot)} colours`);
    // The drawing buffer follows the page at the device pixel ratio.
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [1280, 720]);
    assert.deepEqual(glErrors, []);
    assert.ok(!messages.some((line) => /page error|Aborted|exception/i.test(line)), messages.join('\n'));
  } finally {
    await context.close();
  }
});

test('the canvas follows a resize and a high pixel ratio', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  try {
    const { page } = await open(context, server.url);
    await firstFrame(page);
    assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]), [780, 1688]);
    // Turned sideways.
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForFunction(() => Module.canvas.width === 1688 && Module.canvas.height === 780, null, { timeout: 10000 });
  } finally {
    await context.close();
  }
});

// Pointer samples of a drag from (x, y) down the screen by `pull` pixels, spread over real time so
// that the game's frames see the press, the pull and the release.
async function touchDrag(page, x, y, pull) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x, y, id: 1 }]);
  await page.waitForTimeout(400);
  for (let step = 1; step <= 8; step++) {
    await touch('touchMove', [{ x, y: y + (pull * step) / 8, id: 1 }]);
    await page.waitForTimeout(150);
  }
  await page.waitForTimeout(400);
  await touch('touchEnd', []);
}

test('a touch drag on the ball launches it', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  try {
    const { page } = await open(context, server.url);
    await firstFrame(page);
    await page.waitForTimeout(3000);
    const rolling = () => window.rcLog.some((line) => line.includes('Sound: Roll'));
    assert.equal(await page.evaluate(rolling), false);
    // Upright, the ball rests in the middle of the screen at about 52 % of its height; drag it back down.
    await touchDrag(page, 195, 439, 200);
    await page.waitForFunction(rolling, null, { timeout: 60000 });
  } finally {
    await context.close();
  }
});

test('the built-in player plays a game in the page; the save outlives a reload', { timeout: gameTimeout + 60000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    const { page } = await open(context, `${server.url}?demo=1&seed=3`);
    await firstFrame(page);
    await page.waitForFunction(() => window.rcExit !== undefined, null, { timeout: gameTimeout });
    assert.equal(await page.evaluate(() => window.rcExit), 0);
    const lines = await page.evaluate(() => window.rcLines);
    assert.equal(lines.length, 1, lines.join('\n'));
    const game = JSON.parse(lines[0]);
    assert.equal(game.game, 1);
    assert.equal(game.saved, true);
    assert.ok(game.money > 0 && game.score > 0, lines[0]);
    // The page's game runs on the same exact clock steps as a headless one: the same game.
    if (existsSync(desktop)) assert.equal(lines[0], await desktopLine(['--headless', '--autoplay', '1', '--seed', '3']));
    // Every write of the save went back to the browser's storage.
    await page.waitForFunction(() => Module.rcSyncs > 0);
    const saved = await page.evaluate(() => Array.from(Module.FS.readFile('/data/0.save')));

    await page.goto(server.url);
    await firstFrame(page);
    const read = await page.evaluate(() => Array.from(Module.FS.readFile('/data/0.save')));
    assert.deepEqual(read, saved);
  } finally {
    await context.close();
  }
});

test('a second tab is refused while the first plays', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  try {
    const first = await open(context, server.url);
    await firstFrame(first.page);
    const second = await open(context, server.url);
    await second.page.waitForFunction(() => window.rcRefused !== undefined, null, { timeout: 30000 });
    assert.match(await second.page.textContent('#notice'), /already open in another tab/);
    assert.equal(await second.page.evaluate(() => typeof window.Module), 'undefined');
    // The first goes on drawing.
    assert.equal(await first.page.evaluate(() => window.rcRefused), undefined);
  } finally {
    await context.close();
  }
});
