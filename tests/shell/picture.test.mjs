// The picture index: which commands each band of the page holds, the rows a paint visits, the
// canvas window for a scroll position, and the link under a point.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { picture } from '../../shell/src/picture.js';

const { BAND, MARGIN } = picture;

// Band numbers holding each command, from the index.
function bandsOf(index, n) {
  const out = Array.from({ length: n }, () => []);
  for (let b = 0; b < index.bands; b++) {
    for (let k = index.starts[b]; k < index.starts[b + 1]; k++) out[index.items[k]].push(b);
  }
  return out;
}

describe('band index', () => {
  // The index of a picture built from these commands on a page of height H.
  const indexOf = (cmds, H) => picture.build({ height: H, cmds }, 800, 1).index;

  test('each command sits in the bands its extent reaches, in list order', () => {
    const H = 4 * BAND;
    const cases = [
      { name: 'box inside band 0', cmd: { op: 'bg', x: 0, y: 10, w: 50, h: 20 }, bands: [0] },
      { name: 'box across the first edge', cmd: { op: 'bg', x: 0, y: BAND - 10, w: 50, h: 20 }, bands: [0, 1] },
      { name: 'box ending just short of an edge still reaches it by its pixel of slack', cmd: { op: 'border', x: 0, y: BAND - 21, w: 5, h: 20 }, bands: [0, 1] },
      { name: 'tall box over three bands', cmd: { op: 'bg', x: 0, y: 100, w: 10, h: 2 * BAND }, bands: [0, 1, 2] },
      { name: 'negative height counts upwards', cmd: { op: 'bg', x: 0, y: 2 * BAND + 10, w: 10, h: -40 }, bands: [1, 2] },
      { name: 'text reaches above its baseline', cmd: { op: 'text', x: 0, y: BAND + 10, s: 16, t: 'a' }, bands: [0, 1] },
      { name: 'text of size 0 counts as 16', cmd: { op: 'text', x: 0, y: BAND + 20, s: 0, t: 'a' }, bands: [0, 1] },
      { name: 'small text just under an edge stays below it', cmd: { op: 'text', x: 0, y: BAND + 21, s: 15, t: 'a' }, bands: [1] },
      { name: 'image', cmd: { op: 'img', x: 0, y: 3 * BAND - 5, w: 10, h: 10, src: 'a.png' }, bands: [2, 3] },
      { name: 'box below the page is in no band', cmd: { op: 'bg', x: 0, y: H + 5, w: 10, h: 10 }, bands: [] },
      { name: 'box above the page is in no band', cmd: { op: 'bg', x: 0, y: -30, w: 10, h: 10 }, bands: [] },
      { name: 'box past the last band is cut to it', cmd: { op: 'bg', x: 0, y: H - 10, w: 10, h: 100 }, bands: [3] },
      { name: 'unreadable numbers read as 0', cmd: { op: 'bg', x: 'a', y: 'b', w: null, h: {} }, bands: [0] },
      { name: 'no command at all is in no band', cmd: null, bands: [] },
      { name: 'a string in place of a command is in no band', cmd: 'bg', bands: [] },
      { name: 'an unknown kind still has its box', cmd: { op: 'blur', x: 0, y: 10, w: 10, h: 10 }, bands: [0] },
    ];
    const cmds = cases.map((c) => c.cmd);
    const index = indexOf(cmds, H);
    assert.equal(index.bands, 4);
    const got = bandsOf(index, cmds.length);
    cases.forEach((c, i) => assert.deepEqual(got[i], c.bands, c.name));
    for (let b = 0; b < index.bands; b++) {
      const list = Array.from(index.items.subarray(index.starts[b], index.starts[b + 1]));
      assert.deepEqual(list, [...list].sort((x, y) => x - y), `band ${b} in list order`);
    }
  });

  test('the display scale does not widen a text run: glyphs keep their page size', () => {
    const res = { height: 2 * BAND, cmds: [{ op: 'text', x: 0, y: BAND + 21, s: 15, t: 'a' }] };
    for (const scale of [1, 1.15, 2]) assert.deepEqual(bandsOf(picture.build(res, 800, scale).index, 1)[0], [1], `scale ${scale}`);
  });

  test('an empty page has one band, and nothing below its top in it', () => {
    const index = indexOf([{ op: 'bg', x: 0, y: 5, w: 10, h: 10 }, { op: 'text', x: 0, y: 40, s: 16, t: 'a' }], 0);
    assert.equal(index.bands, 1);
    assert.equal(index.items.length, 0);
  });

  test('a run of bands yields each command once, in list order', () => {
    const cmds = [
      { op: 'bg', x: 0, y: 0, w: 10, h: 3 * BAND }, // bands 0..3
      { op: 'text', x: 0, y: 2 * BAND + 100, s: 16, t: 'c' }, // band 2
      { op: 'bg', x: 0, y: 50, w: 10, h: 10 }, // band 0
      { op: 'bg', x: 0, y: BAND - 5, w: 10, h: 10 }, // bands 0, 1
    ];
    const index = indexOf(cmds, 4 * BAND);
    const cases = [
      [0, 0, [0, 2, 3]],
      [1, 1, [0, 3]],
      [0, 3, [0, 1, 2, 3]],
      [1, 2, [0, 1, 3]],
      [3, 3, [0]],
    ];
    for (const [b0, b1, want] of cases) {
      // Twice, so that the marks of one call never hide commands from the next.
      for (let round = 0; round < 2; round++) {
        assert.deepEqual(Array.from(picture.commandsInBands(index, b0, b1)), want, `bands ${b0}..${b1}`);
      }
    }
  });

  test('rows are mapped to the bands they touch', () => {
    const cmds = [
      { op: 'bg', x: 0, y: 10, w: 10, h: 10 }, // band 0
      { op: 'bg', x: 0, y: BAND + 10, w: 10, h: 10 }, // band 1
      { op: 'bg', x: 0, y: 2 * BAND + 10, w: 10, h: 10 }, // band 2
    ];
    const pic = picture.build({ height: 3 * BAND, cmds }, 800, 1);
    const cases = [
      [0, BAND, [0]],
      [BAND - 1, BAND + 1, [0, 1]],
      [BAND, 2 * BAND, [1]],
      [0, 10 * BAND, [0, 1, 2]],
      [-BAND, 1, [0]],
    ];
    for (const [a, b, want] of cases) assert.deepEqual(Array.from(picture.commandsBetween(pic, a, b)), want, `rows ${a}..${b}`);
    assert.deepEqual(picture.commandsBetween(picture.build({ height: 500 }, 800, 1), 0, 500), []);
  });

  test('the string table read whole gives every string where it is read one by one', () => {
    const texts = ['alpha', '', 'x'.repeat(3000), '澄屿 \ud83d\ude00', 'alpha', 'beta'];
    const pic = picture.build({ height: 100, cmds: texts.map((t, k) => ({ op: 'text', x: 0, y: 10 * k, s: 16, t })) }, 800, 1);
    const all = picture.allStrings(pic);
    const offs = pic.strings.offs;
    for (let i = 0; i < picture.count(pic); i++) {
      const k = pic.text[i];
      if (k >= 0) assert.equal(all.slice(offs[k], offs[k + 1]), picture.str(pic, k), `command ${i}`);
    }
  });

  test('a result without height or commands gives an empty picture', () => {
    for (const res of [null, {}, { height: 'x', cmds: 'no' }, { height: -5, cmds: [] }]) {
      const pic = picture.build(res, 300, 1);
      assert.equal(pic.H, 0);
      assert.equal(picture.count(pic), 0);
    }
  });
});

describe('canvas window', () => {
  const view = 600;
  const want = Math.ceil((view + 2 * MARGIN) / BAND) * BAND;

  test('a page no taller than the window is covered whole', () => {
    assert.deepEqual(picture.canvasWindow(want, view, 0), { top: 0, height: want });
    assert.deepEqual(picture.canvasWindow(0, view, 0), { top: 0, height: 0 });
  });

  test('a long page is covered around the visible rows, in whole bands', () => {
    const H = 100 * BAND;
    const maxTop = Math.ceil((H - want) / BAND) * BAND;
    const cases = [
      [0, 0],
      [MARGIN - 1, 0],
      [MARGIN + BAND, BAND],
      [MARGIN + BAND + 100, BAND],
      [50 * BAND, 50 * BAND - MARGIN],
      [H, maxTop],
    ];
    for (const [scrollTop, top] of cases) {
      const w = picture.canvasWindow(H, view, scrollTop);
      assert.deepEqual(w, { top, height: want }, `scrolled to ${scrollTop}`);
      assert.ok(w.top <= scrollTop && scrollTop + view <= w.top + w.height || scrollTop >= H - view, `rows visible at ${scrollTop}`);
    }
  });
});

describe('link regions and hit lookup', () => {
  test('only regions with an area can be hit, in list order, with their href as text', () => {
    const res = {
      links: [
        { x: 1, y: 2, w: 30, h: 10, href: 'a.html' },
        { x: 0, y: 0, w: 0, h: 10, href: 'zero-width' },
        { x: 0, y: 0, w: 10, h: -1, href: 'negative' },
        { x: '5', y: null, w: '7', h: 8 },
        { x: 9, y: 9, w: 1, h: 1, href: 42 },
      ],
    };
    assert.deepEqual(picture.linkRegions(res), [
      { x: 1, y: 2, w: 30, h: 10, href: 'a.html' },
      { x: 5, y: 0, w: 7, h: 8, href: '' },
      { x: 9, y: 9, w: 1, h: 1, href: '42' },
    ]);
    assert.deepEqual(picture.linkRegions({}), []);
    assert.deepEqual(picture.linkRegions(null), []);
  });

  test('the topmost region under a point wins; edges are inside on the top left only', () => {
    const regions = picture.linkRegions({
      links: [
        { x: 0, y: 0, w: 100, h: 50, href: 'under' },
        { x: 40, y: 10, w: 20, h: 20, href: 'over' },
        { x: 200, y: 0, w: 10, h: 10, href: 'apart' },
      ],
    });
    const cases = [
      [5, 5, 'under'],
      [40, 10, 'over'],
      [59.9, 29.9, 'over'],
      [60, 20, 'under'],
      [100, 10, null],
      [99.5, 49.5, 'under'],
      [50, 50, null],
      [205, 5, 'apart'],
      [-1, 5, null],
    ];
    for (const [x, y, href] of cases) {
      const hit = picture.linkAt(regions, x, y);
      assert.equal(hit ? hit.href : null, href, `at ${x},${y}`);
    }
    assert.equal(picture.linkAt([], 0, 0), null);
  });

  test('font scale by setting', () => {
    for (const [setting, scale] of [['small', 0.875], ['normal', 1], ['large', 1.15], ['huge', 1], [undefined, 1]]) {
      assert.equal(picture.fontScale(setting), scale, String(setting));
    }
  });
});
