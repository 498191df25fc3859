// The painted width of a page: its layout width, widened by what is painted past it, up to the
// widest canvas.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { pageWidth } from '../../shell/src/page_text.js';
import { picture } from '../../shell/src/picture.js';
import { textmodel } from '../../shell/src/textmodel.js';

const adv = (t, s) => textmodel.engineAdvance(t, s);
const widthOf = (cmds, scale = 1) => pageWidth(picture.build({ height: 400, cmds }, 200, scale));

describe('page width', () => {
  const boxes = [
    { op: 'bg', x: 10, y: 0, w: 500, h: 10 },
    { op: 'text', x: 0, y: 20, s: 10, t: 'short' },
    { op: 'img', x: 600, y: 0, w: 40, h: 10, src: 'a.png' },
    { op: 'border', x: 0, y: 0, w: -900, h: 10 },
  ];

  test('the rightmost painted edge, at least the layout width', () => {
    const cases = [
      { name: 'boxes and images reach their right side; a negative width reaches nowhere', cmds: boxes, want: 640 },
      { name: 'a run reaches to the end of its room', cmds: [...boxes, { op: 'text', x: 620, y: 40, s: 10, t: 'abcd' }], want: 620 + adv('abcd', 10) },
      { name: 'wide characters take a whole em', cmds: [{ op: 'text', x: 150, y: 40, s: 20, t: '中文字' }], want: 150 + 60 },
      { name: 'a run of size 0 is measured at 16', cmds: [{ op: 'text', x: 190, y: 40, s: 0, t: 'abc' }], want: 190 + adv('abc', 16) },
      { name: 'nothing reaches the layout width', cmds: [{ op: 'text', x: 0, y: 40, s: 10, t: 'abc' }, null], want: 200 },
      { name: 'a hair past it is no reason to scroll', cmds: [{ op: 'bg', x: 0, y: 0, w: 200.4, h: 10 }], want: 200 },
      { name: 'commands that are no command reach nowhere', cmds: [null, 'bg', { op: 'blur', x: 900, y: 0, w: 10, h: 10 }], want: 200 },
    ];
    for (const c of cases) assert.equal(widthOf(c.cmds), c.want, c.name);
  });

  test('the canvas grows no wider than its cap in display pixels', () => {
    const far = [{ op: 'bg', x: 0, y: 0, w: 100000, h: 10 }];
    assert.equal(widthOf(far), 4096);
    assert.equal(widthOf(far, 2), 2048, 'zoomed in, fewer page pixels fit');
  });
});
