// The page's paragraphs for assistive technology: the engine's outline gives them their roles
// (a heading's level, list items and their list) and cuts blocks the text alone would join.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pageMirror } from '../../shell/src/page_mirror.js';
import { textmodel } from '../../shell/src/textmodel.js';

const measure = (run, t) => t.length * run.s * 0.5;
const run = (i, x, y, t) => ({ i, x, y, s: 16, t });
// The items' markers stand outside their boxes, on the items' lines.
const model = textmodel.build([
  run(0, 0, 30, 'Title'), run(1, 10, 70, '1.'), run(2, 40, 70, 'First item'), run(3, 10, 90, '2.'), run(4, 40, 90, 'Second item'),
  run(5, 0, 130, 'After')
], 1, measure);
const noLinks = { owner: new Map() };
const read = (blocks) => blocks.map((b) => [b.role, b.parts.join(''), b.groups.map((g) => g.role + g.entry).join(' ')]);

test('without an outline, blocks are paragraphs as the lines group them', () => {
  assert.deepEqual(read(pageMirror.blocks(model, noLinks, { a11y: [] })), [
    ['p', 'Title', ''], ['p', '1. First item 2. Second item', ''], ['p', 'After', '']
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
    ['h2', 'Title', ''], ['li', '1. First item', 'ol1'], ['li', '2. Second item', 'ol1'], ['p', 'After', '']
  ]);
});

test('table cells read in their rows and table; a cell outside a row is a paragraph', () => {
  const cells = textmodel.build([run(0, 5, 30, 'Name'), run(1, 105, 30, 'Age'), run(2, 5, 60, 'Li'), run(3, 105, 60, '30'), run(4, 5, 100, 'x')], 1, measure);
  const box = (role, depth, x, y, w, h) => ({ role, depth, x, y, w, h, name: '' });
  const pic = {
    a11y: [
      box('table', 0, 0, 10, 200, 60), box('tr', 1, 0, 10, 200, 30), box('th', 2, 0, 10, 100, 30), box('th', 2, 100, 10, 100, 30),
      box('tr', 1, 0, 40, 200, 30), box('td', 2, 0, 40, 100, 30), box('td', 2, 100, 40, 100, 30), box('td', 0, 0, 85, 100, 30)
    ]
  };
  assert.deepEqual(read(pageMirror.blocks(cells, noLinks, pic)), [
    ['th', 'Name', 'table0 tr1'], ['th', 'Age', 'table0 tr1'], ['td', 'Li', 'table0 tr4'], ['td', '30', 'table0 tr4'], ['p', 'x', '']
  ]);
});
