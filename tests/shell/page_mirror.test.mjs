// The page's paragraphs for assistive technology: the engine's outline gives them their roles
// (a heading's level, list items and their list) and cuts blocks the text alone would join.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageMirror } from '../../shell/src/page_mirror.js';
import { textmodel } from '../../shell/src/textmodel.js';

const measure = (run, t) => t.length * run.s * 0.5;
const run = (i, x, y, t) => ({ i, x, y, s: 16, t });
const model = textmodel.build([
  run(0, 0, 30, 'Title'), run(1, 40, 70, 'First item'), run(2, 40, 90, 'Second item'), run(3, 0, 130, 'After')
], 1, measure);
const noLinks = { owner: new Map() };
const read = (blocks) => blocks.map((b) => [b.role, b.parts.join(''), b.list, b.ordered]);

test('without an outline, blocks are paragraphs as the lines group them', () => {
  assert.deepEqual(read(pageMirror.blocks(model, noLinks, { a11y: [] })), [
    ['p', 'Title', -1, false], ['p', 'First item Second item', -1, false], ['p', 'After', -1, false]
  ]);
});

test('the outline names headings and list items, each item its own block in its list', () => {
  const pic = {
    a11y: [
      { role: 'h2', depth: 0, x: 0, y: 10, w: 800, h: 30, name: '' },
      { role: 'ol', depth: 0, x: 0, y: 55, w: 800, h: 45, name: '' },
      { role: 'li', depth: 1, x: 40, y: 55, w: 760, h: 20, name: '' },
      { role: 'li', depth: 1, x: 40, y: 75, w: 760, h: 25, name: '' },
      // An item outside any list reads as a paragraph.
      { role: 'li', depth: 0, x: 0, y: 115, w: 800, h: 20, name: '' }
    ]
  };
  assert.deepEqual(read(pageMirror.blocks(model, noLinks, pic)), [
    ['h2', 'Title', -1, false], ['li', 'First item', 1, true], ['li', 'Second item', 1, true], ['p', 'After', -1, false]
  ]);
});
