// What the browser tests share: the built page served on 127.0.0.1, Debian's Chromium on software
// WebGL 2, and a PNG reader for looking at screenshots.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repo = join(here, '..', '..');
export const site = process.env.RC_WEB_SITE || join(repo, 'build-web', 'site');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// Serves the site folder; resolves to { url, close }.
export async function serve() {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no page in ${site}: run bash scripts/web.sh --build-only`);
  const server = createServer(async (request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    if (path === '/') path = '/index.html';
    try {
      const body = await readFile(join(site, path));
      response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) };
}

// `gestureForAudio`: the browser's own rule, audio only after a gesture, in place of audio at once.
// (Under that rule any page.evaluate counts as a gesture: playwright evaluates as the user.)
export async function launch({ gestureForAudio = false } = {}) {
  return chromium.launch({
    executablePath: process.env.RC_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      ...(gestureForAudio ? [] : ['--autoplay-policy=no-user-gesture-required'])],
  });
}

// Opens the page and collects its console: `messages` (every line) and `glErrors` (WebGL's complaints).
export async function open(context, url) {
  const page = await context.newPage();
  const messages = [], glErrors = [];
  page.on('console', (message) => {
    const text = message.text();
    messages.push(text);
    if (/GL_INVALID|WebGL: |\.WebGL-|GL ERROR/.test(text)) glErrors.push(text);
  });
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.goto(url);
  return { page, messages, glErrors };
}

// Waits until the page has drawn its first game frame; the milliseconds from navigation.
export async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.rcFirstFrame !== undefined || window.rcRefused !== undefined, null, { timeout });
  const refused = await page.evaluate(() => window.rcRefused);
  if (refused) throw new Error(`the page refused to start: ${refused}`);
  return page.evaluate(() => window.rcFirstFrame);
}

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into { width, height, channels, pixels }.
export function readPng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const chunk = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      if (chunk[8] !== 8 || chunk[12] !== 0 || ![2, 6].includes(chunk[9])) throw new Error('not an 8-bit RGB(A) PNG');
      channels = chunk[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') data.push(chunk);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How many distinct colours (quantised to 4 bits a channel) a picture holds: a drawn scene has many.
export function colourCount(png) {
  const seen = new Set();
  for (let i = 0; i < png.pixels.length; i += png.channels) {
    seen.add((png.pixels[i] >> 4) << 8 | (png.pixels[i + 1] >> 4) << 4 | png.pixels[i + 2] >> 4);
  }
  return seen.size;
}
