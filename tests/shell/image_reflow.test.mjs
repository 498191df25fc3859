// Laying a page out again for its images: which arrivals change the layout, and where the view
// goes so that the content at its top stays put.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { imageReflow } from '../../shell/src/image_reflow.js';
import { picture } from '../../shell/src/picture.js';
import { scrollAnchor } from '../../shell/src/scroll_anchor.js';

const img = (y, w, h, src) => ({ op: 'img', x: 0, y, w, h, src });
const run = (y, t) => ({ op: 'text', x: 0, y, s: 16, w: 400, fam: 'sans-serif', t });
const pic = (cmds, height = 3000) => picture.build({ height, cmds }, 800, 1);

test('an arrival changes the layout only where the box does not already follow the size', () => {
  const cases = [
    // box, natural size, size laid out with (null: unknown), changes
    [[120, 90], [640, 480], null, true], // no size given: the assumed size
    [[640, 480], [640, 480], null, false], // laid out at that size already
    [[200, 150], [400, 300], null, false], // one side given, same ratio
    [[200, 150], [400, 100], null, true], // one side given, the ratio follows the image
    [[40, 40], [8, 8], null, false], // both sides given, not the assumed ratio
    [[40, 30], [8, 8], null, true], // both given in the assumed ratio: cannot be told apart
    [[100, 50], [0, 0], null, true], // failed: its alt text takes the place
    [[120, 90], [120, 90], null, false],
    [[200, 100], [300, 150], [400, 200], false], // laid out with a size of the same ratio
    [[400, 200], [300, 300], [400, 200], true], // laid out at the old size, nothing fixed it
  ];
  for (const [[bw, bh], size, was, changes] of cases) {
    const p = pic([img(0, bw, bh, 'a.png')]);
    if (was) p.imageSizes = new Map([['a.png', was]]);
    assert.equal(imageReflow.layoutChanges(p, new Map([['a.png', size]])), changes, JSON.stringify([bw, bh, size, was]));
  }
  const p = pic([img(0, 120, 90, 'a.png')]);
  assert.equal(imageReflow.layoutChanges(p, new Map([['other.png', [640, 480]]])), false, 'another image\'s size');
  p.imageSizes = new Map([['a.png', [640, 480]]]);
  assert.equal(imageReflow.layoutChanges(p, new Map([['a.png', [640, 480]]])), false, 'already laid out with it');
});

test('the content at the view\'s top stays there when what is above it changes height', () => {
  const before = pic([img(0, 120, 90, 'a.png'), run(120, 'first'), run(1016, 'anchor words'), run(1040, 'next')]);
  const after = pic([img(0, 200, 60, 'a.png'), run(90, 'first'), run(986, 'anchor words'), run(1010, 'next')]);
  // The view's top 10 px above the anchor's line.
  const anchor = scrollAnchor.anchorAt(before, 990, 600);
  assert.deepEqual(anchor, { op: picture.OP_TEXT, ordinal: 1, text: 'anchor words', offset: 10 });
  assert.equal(scrollAnchor.topFor(after, anchor), 960);
  // A run partly above the top is the anchor; an image can be one.
  assert.equal(scrollAnchor.anchorAt(before, 1010, 600).text, 'anchor words');
  assert.equal(scrollAnchor.anchorAt(before, 50, 600).op, picture.OP_IMG);
  // Found near its old place when runs before it came or went; lost when it is gone.
  const moreRuns = pic([run(30, 'alt text'), run(60, 'more'), run(90, 'first'), run(986, 'anchor words')]);
  assert.equal(scrollAnchor.topFor(moreRuns, anchor), 960);
  assert.equal(scrollAnchor.topFor(pic([run(90, 'first')]), anchor), null);
  assert.equal(scrollAnchor.anchorAt(pic([], 3000), 0, 600), null);
  assert.equal(scrollAnchor.topFor(after, null), null);
});

test('a layout that places every command where it was needs no painting again', () => {
  const cmds = [img(0, 120, 90, 'a.png'), run(120, 'first')];
  assert.equal(imageReflow.samePlaces(pic(cmds), pic(cmds)), true);
  assert.equal(imageReflow.samePlaces(pic(cmds), pic([img(0, 120, 60, 'a.png'), run(120, 'first')])), false);
  assert.equal(imageReflow.samePlaces(pic(cmds), pic([img(0, 120, 90, 'a.png'), run(120, 'first!')])), false);
  assert.equal(imageReflow.samePlaces(pic(cmds), pic([...cmds, run(140, 'alt')])), false);
});
