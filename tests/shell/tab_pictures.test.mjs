// The pictures kept for switching back to tabs: what they weigh, when one may stand in for a
// render, and which go when the budget is spent or their tab moves on.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { budget } from '../../shell/src/budget.js';
import { picture } from '../../shell/src/picture.js';
import { tabPictures } from '../../shell/src/tab_pictures.js';

const run = (y, t) => ({ op: 'text', x: 0, y, s: 16, w: 400, fam: 'sans-serif', t });
const img = (y, w, h, src) => ({ op: 'img', x: 0, y, w, h, src });
// A picture of `runs` text runs of `chars` characters each.
function pic(runs, chars = 10, w = 800, scale = 1) {
  const cmds = Array.from({ length: runs }, (_, i) => run(20 + i * 20, 'x'.repeat(chars)));
  return picture.build({ height: 20 + runs * 20, cmds, links: [{ x: 0, y: 0, w: 10, h: 10, href: '/a' }] }, w, scale);
}

test('a picture weighs its arrays and string table, and grows with its commands and text', () => {
  const small = pic(10);
  const sum = (p) => [p.op, p.x, p.y, p.w, p.h, p.size, p.weight, p.flags, p.colour, p.text, p.family,
    p.strings.chars, p.strings.offs, p.index.starts, p.index.items,
    p.links.x, p.links.y, p.links.w, p.links.h, p.links.href, p.links.index.starts, p.links.index.items]
    .reduce((n, a) => n + a.byteLength, 0);
  assert.equal(tabPictures.sizeOf(small), sum(small));
  const more = pic(1000);
  assert.equal(tabPictures.sizeOf(more), sum(more));
  assert.ok(tabPictures.sizeOf(pic(10, 1000)) - tabPictures.sizeOf(small) >= 10 * 990 * 2, 'two bytes a character');
  // Strings read since, and the records of forms and outline, count too.
  const read = pic(10);
  for (let i = 0; i < 10; i++) picture.command(read, i);
  read.controls = [{}, {}];
  assert.ok(tabPictures.sizeOf(read) > tabPictures.sizeOf(small));
  assert.equal(tabPictures.sizeOf(null), 0);
});

test('a kept picture stands in for a render only at the width, scale and image sizes it was laid out with', () => {
  const p = picture.build({ height: 400, cmds: [img(0, 120, 90, 'a.png'), img(100, 64, 64, 'b.png'), run(300, 'text')] }, 640, 1.25);
  p.imageSizes = new Map([['a.png', [120, 90]]]);
  const sizes = (...pairs) => new Map(pairs);
  const cases = [
    // width, scale, image sizes now, stands in
    [640, 1.25, sizes(['a.png', [120, 90]]), true],
    [640.5, 1.25, sizes(['a.png', [120, 90]]), false], // the page box is wider
    [640, 1, sizes(['a.png', [120, 90]]), false], // another zoom or font setting
    [640, 1.25, null, false], // laid out with a size no longer known
    [640, 1.25, sizes(['a.png', [300, 200]]), false], // a.png arrived at another size
    [640, 1.25, sizes(['a.png', [120, 90]], ['b.png', [64, 64]]), true], // b.png's box already agrees
    [640, 1.25, sizes(['a.png', [120, 90]], ['b.png', [128, 32]]), true], // both sides of b.png fixed by the page
  ];
  for (const [w, scale, images, ok] of cases) {
    assert.equal(tabPictures.laidOutAs(p, w, scale, images), ok, JSON.stringify([w, scale, images && [...images]]));
  }
  const bare = picture.build({ height: 100, cmds: [run(20, 'text')] }, 640, 1);
  assert.equal(tabPictures.laidOutAs(bare, 640, 1, null), true, 'a page without images');
  assert.equal(tabPictures.laidOutAs(null, 640, 1, null), false);
});

test('the keeper holds one picture a tab, of the entry and HTML it showed', () => {
  const keeper = tabPictures.createKeeper(1 << 20);
  const a = { url: 'a', html: '<p>a' }, b = { url: 'b', html: '<p>b' };
  const pa = pic(5), pb = pic(6);
  keeper.keep(1, a, a.html, pa);
  keeper.keep(2, b, b.html, pb);
  assert.equal(keeper.find(1, a, a.html), pa);
  assert.equal(keeper.find(2, b, b.html), pb);
  assert.equal(keeper.used(), tabPictures.sizeOf(pa) + tabPictures.sizeOf(pb));
  // Showing another picture replaces the tab's own.
  const pa2 = pic(7);
  keeper.keep(1, a, a.html, pa2);
  assert.equal(keeper.find(1, a, a.html), pa2);
  assert.equal(keeper.used(), tabPictures.sizeOf(pa2) + tabPictures.sizeOf(pb));
  // Asked for another entry, or the same entry made again (a theme change), the picture goes.
  assert.equal(keeper.find(1, b, b.html), null);
  assert.deepEqual(keeper.tabs(), [2]);
  keeper.keep(1, a, a.html, pa);
  assert.equal(keeper.find(1, a, '<p>a, made again'), null);
  assert.deepEqual(keeper.tabs(), [2]);
  // Nothing without an entry or its HTML.
  keeper.keep(3, null, 'x', pic(1));
  keeper.keep(4, a, null, pic(1));
  assert.deepEqual(keeper.tabs(), [2]);
  assert.equal(keeper.used(), tabPictures.sizeOf(pb));
});

test('over the budget the least recently shown go first, and one larger than the budget is not kept', () => {
  const one = tabPictures.sizeOf(pic(100));
  const keeper = tabPictures.createKeeper(3 * one);
  const entries = [1, 2, 3, 4, 5].map((id) => ({ url: 'p' + id, html: 'html ' + id }));
  const show = (id) => keeper.keep(id, entries[id - 1], entries[id - 1].html, pic(100));
  show(1);
  show(2);
  show(3);
  assert.deepEqual(keeper.tabs(), [1, 2, 3]);
  assert.ok(keeper.find(1, entries[0], entries[0].html), 'shown again: now the most recent');
  show(4);
  assert.deepEqual(keeper.tabs(), [3, 1, 4], 'tab 2 was shown longest ago');
  show(3);
  show(5);
  assert.deepEqual(keeper.tabs(), [4, 3, 5]);
  assert.equal(keeper.used(), 3 * one);
  // A picture above the whole budget would push every other out for nothing.
  keeper.keep(6, { url: 'huge' }, 'huge', pic(400));
  assert.deepEqual(keeper.tabs(), [4, 3, 5]);
  // It still replaces its own tab's older picture, which is of no use any more.
  keeper.keep(4, entries[3], entries[3].html, pic(400));
  assert.deepEqual(keeper.tabs(), [3, 5]);
  assert.equal(keeper.used(), 2 * one);
});

test('pruning lets go of closed tabs, tabs on another entry, and entries whose HTML changed', () => {
  const keeper = tabPictures.createKeeper(1 << 22);
  const e = (n) => ({ url: 'u' + n, html: 'h' + n });
  const t1 = { id: 1, entries: [e(1), e(2)], ei: 1 };
  const t2 = { id: 2, entries: [e(3)], ei: 0 };
  const t3 = { id: 3, entries: [e(4), e(5)], ei: 0 };
  const t4 = { id: 4, entries: [e(6)], ei: 0 };
  const t5 = { id: 5, entries: [], ei: -1 };
  for (const t of [t1, t2, t3, t4]) keeper.keep(t.id, t.entries[t.ei], t.entries[t.ei].html, pic(3));
  keeper.keep(5, e(7), 'h7', pic(3));
  keeper.prune([t1, t2, t3, t4, t5]);
  assert.deepEqual(keeper.tabs(), [1, 2, 3, 4], 'a tab without entries keeps nothing');
  t3.ei = 1; // went forward
  t4.entries[0].html = null; // its HTML given up
  keeper.prune([t1, t3, t4]); // tab 2 closed
  assert.deepEqual(keeper.tabs(), [1]);
  assert.equal(keeper.used(), tabPictures.sizeOf(pic(3)));
  keeper.forget(1);
  assert.equal(keeper.used(), 0);
});

test('the picture budget holds several pictures of a large page', () => {
  // A 2 MB page printed on one page lays out to some 35,000 commands with 1.5 million characters.
  const large = pic(35000, 43);
  const size = tabPictures.sizeOf(large);
  assert.ok(size > 3 * 1048576 && size < 8 * 1048576, 'a large page\'s picture: ' + size);
  assert.ok(budget.PICTURE_BUDGET >= 4 * size, 'room for several');
});
