// The picture of one render result, ready to paint: its commands indexed by horizontal bands of
// BAND page pixels, so that painting some rows visits only the commands reaching into them, and
// its link regions with the lookup of the link under a point. No DOM, so node loads this file too.
const picture = (function () {
  'use strict';

  const BAND = 256;
  const MARGIN = 2 * BAND; // page rows kept painted above and below the visible part

  function num(v) {
    const n = +v;
    return Number.isFinite(n) ? n : 0;
  }

  // Display scale of the page font-size setting (the page zoom multiplies it).
  function fontScale(setting) {
    switch (setting) {
      case 'small': return 0.875;
      case 'large': return 1.15;
      default: return 1;
    }
  }

  function pageHeight(res) {
    return Math.max(0, num(res && res.height));
  }

  // Vertical extent of one command, in page pixels, generous enough to hold glyphs and underlines.
  function commandSpan(c, scale, out) {
    const y = num(c.y);
    if (c.op === 'text') {
      const fs = (num(c.s) || 16) * scale;
      out[0] = y - fs * 1.3;
      out[1] = y + fs * 0.6 + 1;
    } else {
      const h = num(c.h);
      out[0] = Math.min(y, y + h) - 1;
      out[1] = Math.max(y, y + h) + 1;
    }
  }

  // For each band, the indices of the commands reaching into it, in list order; commands wholly
  // above or below the page are in no band.
  function buildIndex(cmds, H, scale) {
    const n = cmds.length;
    const bands = Math.max(1, Math.ceil(H / BAND));
    const first = new Int32Array(n);
    const last = new Int32Array(n);
    const counts = new Int32Array(bands + 1);
    const span = [0, 0];
    for (let i = 0; i < n; i++) {
      const c = cmds[i];
      commandSpan(c, scale, span);
      if (!c || span[1] <= 0 || span[0] >= H) { first[i] = -1; continue; }
      const b0 = Math.max(0, Math.floor(span[0] / BAND));
      const b1 = Math.min(bands - 1, Math.floor(span[1] / BAND));
      first[i] = b0;
      last[i] = b1;
      for (let b = b0; b <= b1; b++) counts[b + 1]++;
    }
    for (let b = 0; b < bands; b++) counts[b + 1] += counts[b];
    const items = new Int32Array(counts[bands]);
    const fill = counts.slice(0, bands);
    for (let i = 0; i < n; i++) {
      if (first[i] < 0) continue;
      for (let b = first[i]; b <= last[i]; b++) items[fill[b]++] = i;
    }
    return { bands: bands, starts: counts, items: items, stamp: new Uint32Array(n), stampSeq: 0 };
  }

  // Indices of the commands reaching into bands b0..b1, in list order, each once.
  function commandsInBands(index, b0, b1) {
    const { starts, items } = index;
    if (b0 === b1) return items.subarray(starts[b0], starts[b0 + 1]);
    const stamp = index.stamp;
    const mark = ++index.stampSeq;
    const out = [];
    for (let b = b0; b <= b1; b++) {
      for (let k = starts[b]; k < starts[b + 1]; k++) {
        const i = items[k];
        if (stamp[i] !== mark) { stamp[i] = mark; out.push(i); }
      }
    }
    out.sort((a, b) => a - b);
    return out;
  }

  // Indices of the commands that may paint into page rows [a, b), in list order.
  function commandsBetween(pic, a, b) {
    const bands = pic.index.bands;
    const b0 = Math.max(0, Math.floor(a / BAND));
    const b1 = Math.min(bands - 1, Math.floor((b - 0.001) / BAND));
    if (b0 > b1 || !pic.cmds.length) return [];
    return commandsInBands(pic.index, b0, b1);
  }

  // The page rows the canvas covers for a scroll position: the visible part plus MARGIN above and
  // below, in whole bands, or the whole page when that is no taller.
  function canvasWindow(H, viewHeight, scrollTop) {
    const want = Math.ceil((viewHeight + 2 * MARGIN) / BAND) * BAND;
    if (H <= want) return { top: 0, height: H };
    const maxTop = Math.ceil((H - want) / BAND) * BAND;
    const top = Math.floor((scrollTop - MARGIN) / BAND) * BAND;
    return { top: Math.min(maxTop, Math.max(0, top)), height: want };
  }

  // The link regions that can be hit: those with an area, in list order, later ones on top.
  function linkRegions(res) {
    const links = Array.isArray(res && res.links) ? res.links : [];
    const out = [];
    for (const l of links) {
      const w = num(l.w), h = num(l.h);
      if (!(w > 0 && h > 0)) continue;
      out.push({ x: num(l.x), y: num(l.y), w: w, h: h, href: l.href === undefined || l.href === null ? '' : String(l.href) });
    }
    return out;
  }

  // The topmost region under page point (x, y), or null.
  function linkAt(regions, x, y) {
    for (let i = regions.length - 1; i >= 0; i--) {
      const r = regions[i];
      if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return r;
    }
    return null;
  }

  // The document's background, for the canvas under the page and the page area below a short
  // page: the body's fill, which is the first command and covers the whole page; white without.
  function pageBackground(res) {
    const cmds = Array.isArray(res && res.cmds) ? res.cmds : [];
    const c = cmds[0];
    if (!c || c.op !== 'bg' || typeof c.c !== 'string' || !/^#[0-9a-fA-F]{6}$/.test(c.c)) return '#ffffff';
    return num(c.w) >= num(res.width) && num(c.h) >= pageHeight(res) ? c.c.toLowerCase() : '#ffffff';
  }

  // Everything painting needs from a result, for a page laid out at width vw and shown at `scale`
  // (page pixels are drawn scale times as large; glyphs keep their laid-out size in page pixels).
  function build(res, vw, scale) {
    const H = pageHeight(res);
    const cmds = Array.isArray(res && res.cmds) ? res.cmds : [];
    return {
      res: res, vw: vw, H: H, scale: scale > 0 ? scale : 1, cmds: cmds, bg: pageBackground(res),
      index: buildIndex(cmds, H, 1)
    };
  }

  return {
    BAND, MARGIN, num, fontScale, pageHeight, buildIndex, commandsInBands, commandsBetween,
    canvasWindow, linkRegions, linkAt, pageBackground, build
  };
})();
if (typeof module === 'object' && module) module.exports = picture;
