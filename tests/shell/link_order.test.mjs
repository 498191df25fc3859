// The page's links in document order: a link broken over lines is one link.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { linkOrder } from '../../shell/src/link_order.js';
import { picture } from '../../shell/src/picture.js';

const run = (x, y, t) => ({ op: 'text', x, y, s: 16, w: 400, fam: 'sans-serif', t, dec: true });
const region = (x, y, w, href) => ({ x, y: y - 14, w, h: 18, href });

test('the lines of one link are one link; the next link and a repeated address are not', () => {
  const pic = picture.build({
    height: 200,
    cmds: [run(0, 20, 'a link that wraps'), run(0, 40, 'over lines'), run(0, 60, '长链接'), run(0, 80, '文字'),
      run(0, 100, 'again'), run(100, 100, 'other')],
    links: [region(0, 20, 120, '/a'), region(0, 40, 70, '/a'), region(0, 60, 48, '/zh'), region(0, 80, 32, '/zh'),
      region(0, 100, 40, '/a'), region(100, 100, 40, '/b')]
  }, 400, 1);
  const o = linkOrder.of(pic);
  assert.deepEqual(o.order, [0, 2, 4, 5]);
  assert.deepEqual(Array.from(o.head), [0, 0, 2, 2, 4, 5]);
  assert.deepEqual(Array.from(o.rank), [0, 0, 1, 1, 2, 3]);
  assert.deepEqual(o.text, ['a link that wraps over lines', 'a link that wraps over lines', '长链接文字', '长链接文字', 'again', 'other']);
  assert.equal(o.owner.get(1), 0, 'the second line\'s text belongs to the link');
});
