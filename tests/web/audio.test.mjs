// The page's sound under the browser's autoplay rule: the audio context waits, suspended, for the
// player's first gesture, and a tap, a click or a key starts it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch } from './support.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch({ gestureForAudio: true });
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Run in the page as its own script (an evaluate from the test would count as a gesture): once the
// first frame is drawn, says the audio context's state, and then every change of it, on the console.
function reportAudio() {
  const timer = setInterval(() => {
    const context = window.Module?.SDL2?.audioContext;
    if (window.rcFirstFrame === undefined || !context) return;
    clearInterval(timer);
    console.log(`audio: ${context.state}`);
    context.addEventListener('statechange', () => console.log(`audio: ${context.state}`));
  }, 20);
}

// Each gesture on a spot of the upright menu that holds no button (left of the ball, above the level bar).
const gestures = [
  ['a tap', { hasTouch: true, isMobile: true }, async (page) => {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 60, y: 300, id: 1 }] });
    await page.waitForTimeout(100);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }],
  ['a click', {}, (page) => page.mouse.click(60, 300)],
  ['a key', {}, (page) => page.keyboard.press('a')],
];

for (const [name, device, gesture] of gestures) {
  test(`the sound waits for the first gesture; ${name} starts it`, { timeout: 120000 }, async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, ...device });
    try {
      const page = await context.newPage();
      const states = [];
      page.on('console', (message) => {
        const found = /^audio: (\w+)$/.exec(message.text());
        if (found) states.push(found[1]);
      });
      await page.addInitScript(reportAudio);
      await page.goto(server.url);
      const seen = async (state) => {
        for (const started = Date.now(); !states.includes(state); await page.waitForTimeout(50)) {
          if (Date.now() - started > 30000) throw new Error(`no "audio: ${state}", only [${states}]`);
        }
      };
      await seen('suspended');
      // Long enough for the sounds to be made and the menu's music asked for: still waiting.
      await page.waitForTimeout(2000);
      assert.deepEqual(states, ['suspended']);
      await gesture(page);
      await seen('running');
    } finally {
      await context.close();
    }
  });
}
