import { textmodel } from './textmodel.js';

// The paragraphs of a page for assistive technology: the text of each block (the lines the text
// model groups, as triple-click does, cut where the engine's outline changes), in document
// order, with the links it holds in their places, where on the page it lies, and its role from
// the outline (a heading and its level, a list item and its list). No DOM, so node loads this
// file too.
export const pageMirror = (function () {
  const BAND = 256; // page pixels per row of the outline's index

  // The roles a paragraph takes from the entry that holds it; others read as paragraphs.
  const BLOCK_ROLES = new Set(['h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'li', 'pre', 'blockquote', 'figcaption', 'caption']);

  // The outline entries (pic.a11y) with each one's parent, indexed by rows of the page, so the
  // entry holding a point is found among a few.
  function outlineOf(pic) {
    const entries = pic && Array.isArray(pic.a11y) ? pic.a11y : [];
    const parent = new Int32Array(entries.length).fill(-1);
    const open = [];
    entries.forEach((e, k) => {
      while (open.length && entries[open[open.length - 1]].depth >= e.depth) open.pop();
      if (open.length) parent[k] = open[open.length - 1];
      open.push(k);
    });
    const rows = new Map();
    entries.forEach((e, k) => {
      if (!(e.w > 0 && e.h > 0)) return;
      for (let r = Math.floor(e.y / BAND), last = Math.floor((e.y + e.h) / BAND); r <= last; r++) {
        let list = rows.get(r);
        if (!list) rows.set(r, (list = []));
        list.push(k);
      }
    });
    return { entries, parent, rows };
  }

  // The innermost entry holding page point (x, y), or -1.
  function entryAt(outline, x, y) {
    const list = outline.rows.get(Math.floor(y / BAND));
    if (!list) return -1;
    let best = -1;
    for (const k of list) {
      const e = outline.entries[k];
      if (x >= e.x && x < e.x + e.w && y >= e.y && y < e.y + e.h && (best < 0 || e.depth >= outline.entries[best].depth)) best = k;
    }
    return best;
  }

  // The entry a line reads in: the one holding its first run's text.
  function lineEntry(m, outline, line) {
    if (!outline.entries.length) return -1;
    const run = m.runs[line.r0];
    return entryAt(outline, run.x + 0.5, run.y - run.s * 0.3);
  }

  // A block's role: { role, list, ordered } where role is a tag name or 'p', and for a list item
  // list is its list's entry index (-1 when none) and ordered whether that list is numbered.
  function roleOf(outline, k) {
    for (let e = k; e >= 0; e = outline.parent[e]) {
      const role = outline.entries[e].role;
      if (!BLOCK_ROLES.has(role)) continue;
      if (role !== 'li') return { role, list: -1, ordered: false };
      const list = outline.parent[e];
      const kind = list >= 0 ? outline.entries[list].role : '';
      if (kind !== 'ul' && kind !== 'ol') return { role: 'p', list: -1, ordered: false };
      return { role, list, ordered: kind === 'ol' };
    }
    return { role: 'p', list: -1, ordered: false };
  }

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
    return { at: runs[r0].i, left, top, right, bottom, parts, role: 'p', list: -1, ordered: false };
  }

  // The blocks of a page's text model in document order; links: linkOrder.of(its picture); pic
  // the picture, whose outline gives the blocks' roles.
  function blocks(m, links, pic) {
    const out = [];
    const home = new Map();
    const lines = m.lines;
    const outline = outlineOf(pic);
    let first = 0;
    let entry = lines.length ? lineEntry(m, outline, lines[0]) : -1;
    for (let k = 1; k <= lines.length; k++) {
      const next = k < lines.length ? lineEntry(m, outline, lines[k]) : -1;
      if (k < lines.length && next === entry && textmodel.sameBlock(m, lines[k - 1], lines[k])) continue;
      const b = block(m, first, k - 1, links.owner, home, out.length);
      if (entry >= 0) Object.assign(b, roleOf(outline, entry));
      out.push(b);
      first = k;
      entry = next;
    }
    return out;
  }

  return { blocks };
})();
