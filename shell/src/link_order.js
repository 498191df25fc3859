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
  // among the commands, text: each link's text, owner: the link each text command is text of }.
  function of(pic) {
    const n = pic.links.n;
    const at = new Float64Array(n);
    const text = new Array(n);
    const owner = new Map();
    for (let i = 0; i < n; i++) {
      const p = placeOf(pic, i);
      at[i] = p.at;
      text[i] = p.text;
      for (const c of p.runs) if (!owner.has(c)) owner.set(c, i);
    }
    const l = pic.links;
    const order = Array.from({ length: n }, (_, i) => i).sort((a, b) => at[a] - at[b] || l.y[a] - l.y[b] || l.x[a] - l.x[b]);
    const rank = new Int32Array(n);
    order.forEach((i, k) => { rank[i] = k; });
    return { order: order, rank: rank, at: at, text: text, owner: owner };
  }

  return { of };
})();
