// The browser build's game code under node, headless: the built-in player plays whole games and
// saves them, as the desktop build does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo, site } from './support.mjs';

// The desktop build beside it (scripts/build.sh build Release), for the comparison.
const desktop = process.env.RC_DESKTOP || join(repo, 'build', 'rollcrash');

function run(args) {
  return new Promise((done) => {
    // 3.1.6's loader would try fetch() on a file path under node 20; it reads rollcrash.data from
    // the current folder.
    execFile('node', ['--no-experimental-fetch', 'rollcrash.js', ...args], { cwd: site, timeout: 300000 },
      (error, stdout, stderr) => done({ code: error ? error.code : 0, stdout, stderr }));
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

test('a bad option is refused with one line and exit 2', { timeout: 60000 }, async () => {
  const { code, stderr } = await run(['--headless', '--autoplay', '0']);
  assert.equal(code, 2);
  assert.match(stderr, /from 1 to 10000/);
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
    const native = await new Promise((done) => {
      execFile(desktop, [...args, '--data-dir', data], { timeout: 300000 }, (error, stdout) => done({ code: error ? error.code : 0, stdout }));
    });
    assert.equal(browser.code, 0);
    assert.equal(native.code, 0);
    assert.equal(browser.stdout, native.stdout);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
});
