// Cutting a picture laid out for paper into pages: no cut goes through a text line, every run
// lands on exactly one page, and boxes reaching over a cut show on both sides of it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { picture } from '../../shell/src/picture.js';
import { printPages } from '../../shell/src/print_pages.js';

const PH = printPages.PAGE_HEIGHT;

function textAt(y, s, t) {
  return { op: 'text', x: 10, y: y, s: s, w: 400, t: t || 'line ' + y, fam: 'sans-serif' };
}

// Text lines of size s every `pitch` px, the first one's box starting at `first`.
function lines(count, s, pitch, first) {
  const cmds = [];
  for (let k = 0; k < count; k++) cmds.push(textAt((first || 0) + 1.25 * s + k * pitch, s));
  return cmds;
}

// The picture of these commands, as tall as they reach unless H is given.
function build(cmds, H) {
  const reach = Math.max(0, ...cmds.map((c) => (c.op === 'text' ? printPages.lineBox(c.y, c.s)[1] : c.y + c.h)));
  return picture.build({ height: H === undefined ? Math.ceil(reach) + 2 : H, cmds }, printPages.PAPER_WIDTH, 1);
}

// The page each text command lands on, checking it lands on exactly one.
function pageOfEachRun(pic, pages) {
  const where = new Map();
  pages.forEach((page, p) => {
    for (const i of printPages.commandsOn(pic, page)) {
      if (pic.op[i] !== picture.OP_TEXT) continue;
      assert.ok(!where.has(i), 'run ' + i + ' on two pages');
      where.set(i, p);
    }
  });
  return where;
}

describe('page cuts', () => {
  const cases = [
    { name: 'lines of one size', cmds: lines(200, 16, 20) },
    { name: 'large lines', cmds: lines(40, 48, 58, 5) },
    { name: 'a line of mixed sizes on the first cut', cmds: [...lines(47, 16, 20), textAt(995, 40, 'big'), textAt(995, 12, 'small'), ...lines(30, 16, 20, 1010)] },
    { name: 'one-line page', cmds: [textAt(20, 16)] }
  ];
  for (const c of cases) {
    test(c.name + ': pages follow each other, no text box crosses a cut, each run on one page', () => {
      const pic = build(c.cmds);
      const pages = printPages.pagesOf(pic, PH);
      assert.equal(pages[0].top, 0);
      assert.equal(pages[pages.length - 1].bottom, pic.H);
      for (let p = 0; p < pages.length; p++) {
        assert.ok(pages[p].bottom > pages[p].top && pages[p].bottom - pages[p].top <= PH + 1e-6, 'page ' + p + ' size');
        if (p > 0) assert.equal(pages[p].top, pages[p - 1].bottom);
      }
      const where = pageOfEachRun(pic, pages);
      assert.equal(where.size, c.cmds.length);
      for (const [i, p] of where) {
        const [top, bottom] = printPages.lineBox(pic.y[i], pic.size[i]);
        assert.ok(top >= pages[p].top && bottom <= pages[p].bottom, 'run ' + i + ' fits page ' + p);
      }
    });
  }

  test('the cut goes above the tallest run of the line that would cross it, not above the line before', () => {
    const pic = build([...lines(47, 16, 20), textAt(995, 40, 'big'), textAt(995, 12, 'small')], 1100);
    const pages = printPages.pagesOf(pic, PH);
    assert.equal(pages.length, 2);
    assert.equal(pages[0].bottom, printPages.lineBox(995, 40)[0]);
  });

  test('a line taller than a page is cut where the page ends', () => {
    const pic = build([textAt(1100, 1200, 'huge'), textAt(1500, 16)], 1600);
    const pages = printPages.pagesOf(pic, PH);
    assert.deepEqual(pages.map((p) => [p.top, p.bottom]), [[0, PH], [PH, 1600]]);
  });

  test('an empty page prints as one page', () => {
    assert.deepEqual(printPages.pagesOf(build([], 0), PH), [{ top: 0, bottom: 1 }]);
  });
});

test('a box reaching over a cut shows on both pages, a box within one page on that one only', () => {
  const cmds = [...lines(120, 16, 20), { op: 'bg', x: 0, y: 900, w: 100, h: 300, c: '#ff0000' }, { op: 'img', x: 0, y: 100, w: 50, h: 50, src: 'a.png' }];
  const pic = build(cmds);
  const pages = printPages.pagesOf(pic, PH);
  const on = (i) => pages.map((page, p) => (printPages.commandsOn(pic, page).includes(i) ? p : -1)).filter((p) => p >= 0);
  assert.deepEqual(on(120), [0, 1]);
  assert.deepEqual(on(121), [0]);
});

test('the page\'s forced breaks end pages early; a break past the end or at the top is none', () => {
  const cmds = lines(120, 16, 20);
  const pic = picture.build({ height: 2420, cmds, breaks: [0, 300.5, 310, 1500, 5000] }, printPages.PAPER_WIDTH, 1);
  assert.deepEqual(pic.breaks, [300.5, 310, 1500, 5000]);
  const cuts = printPages.pagesOf(pic, PH).map((p) => p.bottom);
  // Pages end at 300.5 and 310; the next is an ordinary page, and the one after ends at 1500
  // rather than a page further on.
  assert.deepEqual(cuts.slice(0, 2), [300.5, 310]);
  assert.ok(cuts[2] > 1200 && cuts[2] <= 1310, 'an ordinary page after the second break: ' + cuts);
  assert.equal(cuts[3], 1500, cuts);
  assert.equal(cuts[cuts.length - 1], pic.H);
});
