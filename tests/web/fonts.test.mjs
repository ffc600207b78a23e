// The page's fonts hold only the Unicode blocks of web/font-ranges.txt: every text of the game's
// data must fall in them, or it would show the replacement glyph in the browser alone.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { repo } from './support.mjs';

// "U+0020-007E,U+00A0-024F,..." as [[0x20, 0x7e], [0xa0, 0x24f], ...].
function ranges(text) {
  return text.trim().split(',').map((range) => {
    const found = /^U\+([0-9A-F]{4,6})(?:-([0-9A-F]{4,6}))?$/i.exec(range);
    assert.ok(found, `not a range: ${range}`);
    return [parseInt(found[1], 16), parseInt(found[2] ?? found[1], 16)];
  });
}

// The data the game shows texts from: the text table and every JSON file but the schemas.
function dataFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'schemas' ? [] : dataFiles(path);
    return /\.(json|csv)$/.test(entry.name) ? [path] : [];
  });
}

test('every character of the game\'s data is in the page\'s fonts', () => {
  const kept = ranges(readFileSync(join(repo, 'web', 'font-ranges.txt'), 'utf8'));
  const files = dataFiles(join(repo, 'assets'));
  assert.ok(files.some((file) => file.endsWith('Localisation.csv')), files.join(', '));
  const missing = new Set();
  for (const file of files) {
    for (const char of readFileSync(file, 'utf8')) {
      const code = char.codePointAt(0);
      if (code < 0x20) continue;  // line breaks and tabs are laid out, not drawn
      if (!kept.some(([low, high]) => code >= low && code <= high)) missing.add(`U+${code.toString(16).toUpperCase()} in ${relative(repo, file)}`);
    }
  }
  assert.deepEqual([...missing], []);
});
