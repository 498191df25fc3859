import { textmodel } from './textmodel.js';

// The paragraphs of a page for assistive technology: the text of each block (the lines the text
// model groups, as triple-click does, cut where the engine's outline changes), in document
// order, with the links it holds in their places, where on the page it lies, and its role from
// the outline (a heading and its level, a list item and its list, a table cell and its row and
// table). No DOM, so node loads this file too.
export const pageMirror = (function () {
  const BAND = 256; // page pixels per row of the outline's index

  // The roles a paragraph takes from the entry that holds it; others read as paragraphs.
  const BLOCK_ROLES = new Set(['h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'li', 'td', 'th', 'pre', 'blockquote', 'figcaption', 'caption']);
  // What each role needs around it, innermost first: a list item its list, a cell its row and
  // the row its table.
  const HOLDERS = { li: ['ul|ol'], td: ['tr', 'table'], th: ['tr', 'table'] };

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

  // Whether entry a holds entry b (or is it).
  function holds(outline, a, b) {
    for (let e = b; e >= 0; e = outline.parent[e]) if (e === a) return true;
    return false;
  }

  // A line's runs cut where the innermost entry holding them changes: [{ r0, r1, entry }]. A run
  // in an entry that holds the next run's (a list item's marker, outside the item's box) goes
  // with it, so cells side by side on one line part and an item stays whole.
  function segments(m, outline, line) {
    if (!outline.entries.length) return [{ r0: line.r0, r1: line.r1, entry: -1 }];
    const out = [];
    for (let r = line.r0; r < line.r1; r++) {
      const run = m.runs[r];
      const e = entryAt(outline, run.x + 0.5, run.y - run.s * 0.3);
      const last = out[out.length - 1];
      if (last && (last.entry === e || holds(outline, e, last.entry))) last.r1 = r + 1;
      else if (last && holds(outline, last.entry, e)) { last.r1 = r + 1; last.entry = e; }
      else out.push({ r0: r, r1: r + 1, entry: e });
    }
    return out;
  }

  // A block's role: { role, groups } where role is a tag name or 'p', and groups the entries
  // that hold it as the role needs, outermost first, each { role, entry } (role ul, ol, table or
  // tr). An item or cell without what it needs reads as a paragraph.
  function roleOf(outline, k) {
    for (let e = k; e >= 0; e = outline.parent[e]) {
      const role = outline.entries[e].role;
      if (!BLOCK_ROLES.has(role)) continue;
      const groups = [];
      let at = e;
      for (const wanted of HOLDERS[role] || []) {
        at = outline.parent[at];
        // A row group has no entry, so a row's table is its parent.
        const kind = at >= 0 ? outline.entries[at].role : '';
        if (!wanted.split('|').includes(kind)) return { role: 'p', groups: [] };
        groups.unshift({ role: kind, entry: at });
      }
      return { role, groups };
    }
    return { role: 'p', groups: [] };
  }

  // One block from runs r0..r1-1: { at, left, top, right, bottom, parts } with parts text
  // strings or { link } for a link the block is home to; `home` records each link's first block.
  function block(m, r0, r1, owner, home, k) {
    const runs = m.runs;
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
    return { at: runs[r0].i, left, top, right, bottom, parts, role: 'p', groups: [] };
  }

  // The blocks of a page's text model in document order; links: linkOrder.of(its picture); pic
  // the picture, whose outline gives the blocks' roles.
  function blocks(m, links, pic) {
    const steps = blockSteps(m, links, pic);
    for (;;) {
      const r = steps.next();
      if (r.done) return r.value;
    }
  }

  // blocks() as a job that pauses every few hundred lines.
  function* blockSteps(m, links, pic) {
    const out = [];
    const home = new Map();
    const lines = m.lines;
    const outline = outlineOf(pic);
    let open = null; // the block being gathered: { r0, r1, entry, line }
    const close = () => {
      if (!open) return;
      const b = block(m, open.r0, open.r1, links.owner, home, out.length);
      if (open.entry >= 0) Object.assign(b, roleOf(outline, open.entry));
      out.push(b);
      open = null;
    };
    for (let n = 0; n < lines.length; n++) {
      if (n % 256 === 0 && n) yield;
      const line = lines[n];
      for (const seg of segments(m, outline, line)) {
        if (open && seg.entry === open.entry && open.line !== line && textmodel.sameBlock(m, open.line, line)) {
          open.r1 = seg.r1;
          open.line = line;
          continue;
        }
        close();
        open = { r0: seg.r0, r1: seg.r1, entry: seg.entry, line };
      }
    }
    close();
    return out;
  }

  return { blocks, blockSteps };
})();
