import { textmodel } from './textmodel.js';

// The paragraphs of a page for assistive technology: the text of each block (the lines the text
// model groups, as triple-click does), in document order, with the links it holds in their
// places, and where on the page it lies. No DOM, so node loads this file too.
export const pageMirror = (function () {
  // One block from lines l0..l1: { at, left, top, right, bottom, parts } with parts text strings
  // or { link } for a link the block is home to; `home` records each link's first block.
  function block(m, l0, l1, owner, home, k) {
    const runs = m.runs;
    const r0 = m.lines[l0].r0, r1 = m.lines[l1].r1;
    const parts = [];
    let text = '';
    let end = runs[r0].start;
    let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (let r = r0; r < r1; r++) {
      const run = runs[r];
      left = Math.min(left, run.x);
      right = Math.max(right, run.x + run.adv);
      top = Math.min(top, run.y - run.s * 0.95);
      bottom = Math.max(bottom, run.y + run.s * 0.3);
      const gap = run.start > end ? ' ' : ''; // a gap or a line break reads as one space
      end = run.start + run.t.length;
      const link = owner.get(run.i);
      if (link === undefined) { text += gap + run.t; continue; }
      if (!home.has(link)) home.set(link, k);
      if (home.get(link) !== k) continue;
      const last = parts[parts.length - 1];
      if (!text && last && last.link === link) continue;
      text += gap;
      if (text) parts.push(text);
      text = '';
      parts.push({ link: link });
    }
    if (text) parts.push(text);
    return { at: runs[r0].i, left, top, right, bottom, parts };
  }

  // The blocks of a page's text model in document order; links: linkOrder.of(its picture).
  function blocks(m, links) {
    const out = [];
    const home = new Map();
    const lines = m.lines;
    let first = 0;
    for (let k = 1; k <= lines.length; k++) {
      if (k < lines.length && textmodel.sameBlock(m, lines[k - 1], lines[k])) continue;
      out.push(block(m, first, k - 1, links.owner, home, out.length));
      first = k;
    }
    return out;
  }

  return { blocks };
})();
