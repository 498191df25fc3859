import { picture } from './picture.js';

// The page's links in document order, each with its text, for keyboard focus and assistive
// technology. The engine gives link regions in no set order, but its commands come in document
// order, so a link sits where the first text or image it covers sits in the command list. Its
// text is the underlined runs it covers (a link broken over two lines also covers text of the
// lines beside it), or every run it covers when none is underlined.
// No DOM, so node loads this file too.
export const linkOrder = (function () {
  const { OP_TEXT, OP_IMG } = picture;

  function inside(pic, i, x, y) {
    const l = pic.links;
    return x >= l.x[i] && x < l.x[i] + l.w[i] && y >= l.y[i] && y < l.y[i] + l.h[i];
  }

  // The point that places a command: a run's first glyph above its baseline, an image's corner.
  function anchorPoint(pic, c, out) {
    if (pic.op[c] === OP_TEXT) {
      out[0] = pic.x[c] + 0.5;
      out[1] = pic.y[c] - 0.35 * (pic.size[c] || 16);
      return true;
    }
    if (pic.op[c] === OP_IMG) {
      out[0] = pic.x[c] + 0.5;
      out[1] = pic.y[c] + 0.5;
      return true;
    }
    return false;
  }

  // Where link i sits among the commands, and its text.
  function placeOf(pic, i) {
    const l = pic.links;
    const top = l.y[i], bottom = l.y[i] + l.h[i];
    const cmds = picture.commandsBetween(pic, top, bottom);
    const pt = [0, 0];
    let first = -1;
    const marked = [];
    const all = [];
    for (const c of cmds) {
      if (!anchorPoint(pic, c, pt) || !inside(pic, i, pt[0], pt[1])) continue;
      if (first < 0) first = c;
      if (pic.op[c] !== OP_TEXT) continue;
      const run = { c: c, t: picture.str(pic, pic.text[c]) };
      all.push(run);
      if (pic.flags[c] & picture.F_DEC) marked.push(run);
    }
    if (first < 0) {
      // Covers nothing painted: it goes before whatever comes below its top.
      for (const c of picture.commandsBetween(pic, top, top + picture.BAND)) {
        if (anchorPoint(pic, c, pt) && pt[1] >= top) { first = c - 0.5; break; }
      }
      if (first < 0) first = pic.n;
    }
    const text = (marked.length ? marked : all).map((r) => r.t).join('').replace(/\s+/g, ' ').trim();
    return { at: first, text: text, runs: (marked.length ? marked : all).map((r) => r.c) };
  }

  // { order: link indices in document order, rank: each link's place in it, at: where each sits
  // among the commands, text: each link's text, owner: the link each text command is text of,
  // head: the link each region is part of (itself for the first) }.
  // A link broken over lines has a region on each line: a region that goes on from the one before
  // it (the same address, its text the very next command) is part of that link, with no place of
  // its own in the order; its rank is the link's and its text is the link's text.
  function of(pic) {
    const n = pic.links.n;
    const at = new Float64Array(n);
    const text = new Array(n);
    const runs = new Array(n);
    const owner = new Map();
    for (let i = 0; i < n; i++) {
      const p = placeOf(pic, i);
      at[i] = p.at;
      text[i] = p.text;
      runs[i] = p.runs;
    }
    const l = pic.links;
    const sorted = Array.from({ length: n }, (_, i) => i).sort((a, b) => at[a] - at[b] || l.y[a] - l.y[b] || l.x[a] - l.x[b]);
    const order = [];
    const rank = new Int32Array(n);
    const head = new Int32Array(n);
    for (let k = 0; k < n; k++) {
      const i = sorted[k];
      const before = k > 0 ? runs[sorted[k - 1]] : [];
      const prev = k > 0 ? head[sorted[k - 1]] : -1;
      const last = before.length ? before[before.length - 1] : -1;
      const goesOn = prev >= 0 && last >= 0 && runs[i].length > 0 && runs[i][0] === last + 1 &&
        picture.str(pic, l.href[i]) === picture.str(pic, l.href[prev]);
      if (goesOn) {
        head[i] = prev;
        rank[i] = rank[prev];
        text[prev] = joined(text[prev], text[i]);
      } else {
        head[i] = i;
        rank[i] = order.length;
        order.push(i);
      }
      for (const c of runs[i]) if (!owner.has(c)) owner.set(c, head[i]);
    }
    for (let i = 0; i < n; i++) text[i] = text[head[i]];
    return { order: order, rank: rank, at: at, text: text, owner: owner, head: head };
  }

  // The link order of `pic`: the one that came with it (the render worker works it out before it
  // hands the picture over), else made now and kept with it.
  function orderOf(pic) {
    if (!pic.linkOrder) pic.linkOrder = of(pic);
    return pic.linkOrder;
  }

  // The buffers of a link order that can move to another thread with it.
  function transferables(o) {
    return [o.rank.buffer, o.at.buffer, o.head.buffer];
  }

  // The text of a link's two lines: the space a line break took, except between ideographs,
  // kana, hangul or full-width forms, which break without one.
  const WIDE = /[\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\uff00-\uffef]/;
  function joined(a, b) {
    if (!a || !b) return a || b;
    return WIDE.test(a[a.length - 1]) || WIDE.test(b[0]) ? a + b : a + ' ' + b;
  }

  return { of, orderOf, transferables };
})();
