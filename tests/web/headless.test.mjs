// The browser build's game code under node, headless: the built-in player plays whole games and
// saves them, as the desktop build does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo, site } from './support.mjs';

// The desktop build beside it (scripts/build.sh build Release), for the comparison.
const desktop = process.env.RC_DESKTOP || join(repo, 'build', 'rollcrash');

// The browser build under node, from the site folder unless `cwd` is given: the command line's
// folders are the host's (web/pre.js), the rest of its file system is its own, in memory.
function run(args, cwd = site) {
  return new Promise((done) => {
    // 3.1.6's loader would try fetch() on a file path under node 20.
    execFile('node', ['--no-experimental-fetch', join(site, 'rollcrash.js'), ...args], { cwd, timeout: 300000 },
      (error, stdout, stderr) => done({ code: error ? error.code : 0, stdout, stderr }));
  });
}

function runDesktop(args) {
  return new Promise((done) => {
    execFile(desktop, args, { timeout: 300000 }, (error, stdout, stderr) => done({ code: error ? error.code : 0, stdout, stderr }));
  });
}

test('three games of the built-in player, each saved', { timeout: 320000 }, async () => {
  const { code, stdout, stderr } = await run(['--headless', '--autoplay', '3', '--seed', '1']);
  assert.equal(code, 0, stderr);
  const games = stdout.trim().split('\n').map((line) => JSON.parse(line));
  assert.deepEqual(games.map((game) => game.game), [1, 2, 3]);
  for (const game of games) {
    assert.equal(game.saved, true);
    assert.ok(game.frames > 0 && game.score >= 0);
  }
});

test('a bad command line is refused with one line and exit 2', { timeout: 60000 }, async () => {
  const cases = [
    [['--headless', '--autoplay', '0'], /from 1 to 10000/],
    // A folder holding the fonts embedded in the program cannot be the host's.
    [['--headless', '--replay', '/usr/share/fonts/none.replay'], /"\/usr\/share\/fonts" cannot be reached/],
    [['--headless', '--replay', 'no-such.replay'], /no-such\.replay cannot be read/],
  ];
  for (const [args, message] of cases) {
    const { code, stderr } = await run(args);
    assert.equal(code, 2, args.join(' '));
    assert.match(stderr, message);
    assert.equal(stderr.trim().split('\n').length, 1, stderr);
  }
});

test('the same seed plays the same games on the desktop and in the browser build', { timeout: 320000 }, async (t) => {
  if (!existsSync(desktop)) {
    t.skip(`no desktop build at ${desktop}`);
    return;
  }
  const args = ['--headless', '--autoplay', '2', '--seed', '5'];
  const data = mkdtempSync(join(tmpdir(), 'rollcrash-web-'));
  try {
    const browser = await run(args);
    const native = await runDesktop([...args, '--data-dir', data]);
    assert.equal(browser.code, 0);
    assert.equal(native.code, 0);
    assert.equal(browser.stdout, native.stdout);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});

// `recorded FILE: F frames, E events, score S, hash H` and `replay matches: score S, hash H`.
const recorded = (stderr, file) => stderr.match(new RegExp(`recorded .*${file}: \\d+ frames, \\d+ events, (score -?\\d+, hash [0-9a-f]+)`))?.[1];
const matches = (stderr) => stderr.match(/replay matches: (score -?\d+, hash [0-9a-f]+)/)?.[1];

test('a replay recorded by either build plays back in the other', { timeout: 600000 }, async (t) => {
  if (!existsSync(desktop)) {
    t.skip(`no desktop build at ${desktop}`);
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), 'rollcrash-web-'));
  try {
    const args = ['--headless', '--autoplay', '2', '--seed', '5'];
    mkdirSync(join(dir, 'desktop'));
    mkdirSync(join(dir, 'web'));
    const native = await runDesktop([...args, '--data-dir', join(dir, 'data'), '--record-dir', join(dir, 'desktop')]);
    assert.equal(native.code, 0, native.stderr);
    // Run from the temporary folder, the recording named from there: the host's files either way.
    const browser = await run([...args, '--record-dir', 'web'], dir);
    assert.equal(browser.code, 0, browser.stderr);
    const ending = recorded(native.stderr, 'game-2.replay');
    assert.ok(ending, native.stderr);
    assert.equal(recorded(browser.stderr, 'game-2.replay'), ending);

    const inBrowser = await run(['--headless', '--replay', join(dir, 'desktop', 'game-2.replay')]);
    assert.equal(inBrowser.code, 0, inBrowser.stderr);
    assert.equal(matches(inBrowser.stderr), ending);
    assert.equal(inBrowser.stdout, native.stdout.trim().split('\n')[1] + '\n');

    const onDesktop = await runDesktop(['--headless', '--replay', join(dir, 'web', 'game-2.replay')]);
    assert.equal(onDesktop.code, 0, onDesktop.stderr);
    assert.equal(matches(onDesktop.stderr), ending);
    assert.equal(onDesktop.stdout, browser.stdout.trim().split('\n')[1] + '\n');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
