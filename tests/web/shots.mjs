// Pictures and timings of the page in headless Chromium (not a test): node tests/web/shots.mjs OUTDIR [RUNS]
// For 390x844 at a pixel ratio of 3 (a phone held upright) and 1280x720 at 1: the time from
// navigation to the first frame in RUNS fresh profiles (default 3), and screenshots of the menu, then
// of the built-in player's game as it rolls and as it crashes: OUTDIR/<size>-menu.png, -roll.png,
// -crash.png.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, open, firstFrame } from './support.mjs';

const out = process.argv[2];
const runs = Number(process.argv[3] || 3);
if (!out) {
  console.error('usage: node tests/web/shots.mjs OUTDIR [RUNS]');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const server = await serve();
const browser = await launch();
try {
  for (const [width, height, ratio] of [[390, 844, 3], [1280, 720, 1]]) {
    const size = `${width}x${height}`;
    const viewport = { viewport: { width, height }, deviceScaleFactor: ratio, hasTouch: width < height };
    const times = [];
    for (let run = 0; run < runs; run++) {
      const context = await browser.newContext(viewport);
      const { page } = await open(context, server.url);
      times.push(Math.round(await firstFrame(page)));
      if (run === 0) {
        await page.waitForTimeout(3000);
        await page.screenshot({ path: join(out, `${size}-menu.png`) });
      }
      await context.close();
    }
    console.log(`${size} at pixel ratio ${ratio}: first frame ${times.join(', ')} ms after navigation`);
    const context = await browser.newContext(viewport);
    const { page } = await open(context, `${server.url}?demo=1&seed=3`);
    await firstFrame(page);
    for (const [stage, line] of [['roll', 'Sound: Roll'], ['crash', 'Sound: Crash']]) {
      await page.waitForFunction((text) => window.rcLog.some((l) => l.includes(text)), line, { timeout: 240000 });
      // A moment into the stage, so that it shows.
      await page.waitForTimeout(stage === 'crash' ? 2500 : 800);
      await page.screenshot({ path: join(out, `${size}-${stage}.png`) });
    }
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
