import { picture } from './picture.js';
import { textfit } from './textfit.js';
import { textmodel } from './textmodel.js';

// The shown picture's text for find, selection and copy: its text model (built on first use and
// measured as the painter draws runs: in their font, squeezed into their room), the highlights
// painted under text, the page point under the pointer, and the painted width of wide pages.
//
// Coordinates: the model, highlights and link regions are in page pixels (the engine's); the page
// box shows them `pic.scale` times as large (font setting times page zoom). pagePoint and
// scrollFor are the only conversions between the two.
const PAGE_WIDTH_CAP = 4096; // widest page the canvas grows to, in display pixels

// deps: painter, viewclip.
export function createPageText(deps) {
  const { painter, viewclip } = deps;
  const mctx = document.createElement('canvas').getContext('2d');
  let measured = null; // picture the measuring context's font belongs to
  let mfont = '';
  let built = { pic: null, model: null };
  const layers = new Map(); // name -> [{ a, b, color }] in model offsets
  let marks = { pic: null, byCmd: new Map() };

  function shownPic() {
    const c = painter.current();
    return c ? c.pic : null;
  }

  // The picture's text runs in command order, as the text model takes them.
  function textCommands(pic) {
    const out = [];
    const n = picture.count(pic);
    for (let i = 0; i < n; i++) {
      if (pic.op[i] !== picture.OP_TEXT || pic.text[i] < 0) continue;
      const t = picture.str(pic, pic.text[i]);
      if (t !== '') out.push({ i: i, x: pic.x[i], y: pic.y[i], s: pic.size[i], t: t });
    }
    return out;
  }

  // Display pixels of the page box per page pixel.
  function zoomOf(pic) {
    return pic && pic.scale > 0 ? pic.scale : 1;
  }

  // Width of `t` as part of a run: natural width times the run's squeeze into its room.
  function measureIn(pic) {
    const natural = (font, t) => {
      if (measured !== pic || mfont !== font) { mctx.font = font; mfont = font; measured = pic; }
      return mctx.measureText(t).width;
    };
    return (run, t) => {
      if (run.fit === undefined) {
        const r = textfit.runAt(pic, run.i);
        const full = natural(r.font, r.text);
        run.font = r.font;
        run.fit = full > r.room && full > 0 ? r.room / full : 1;
      }
      return natural(run.font, t) * run.fit;
    };
  }

  function model() {
    const pic = shownPic();
    if (!pic) return null;
    if (built.pic !== pic) built = { pic: pic, model: textmodel.build(textCommands(pic), 1, measureIn(pic)) };
    return built.model;
  }

  // Page point under a client point, in the picture's coordinates.
  function pagePoint(clientX, clientY) {
    const r = viewclip.getBoundingClientRect();
    const z = zoomOf(shownPic());
    return { x: (clientX - r.left) / z, y: (clientY - r.top) / z };
  }

  // Page box scroll offsets that show page point (x, y) at the box's (bx, by).
  function scrollFor(x, y, bx, by) {
    const z = zoomOf(shownPic());
    return { x: Math.max(0, x * z - bx), y: Math.max(0, y * z - by) };
  }

  function pageWidth(pic) {
    const edge = rightEdge(pic);
    if (edge <= pic.vw + 0.5) return pic.vw; // a hair past the edge is no reason to scroll
    return Math.max(pic.vw, Math.min(edge, PAGE_WIDTH_CAP / zoomOf(pic)));
  }

  // Rightmost painted x of the picture, at least its layout width (as textmodel.rightEdge). A run
  // is never wider than one em per UTF-16 unit, so only runs that could reach further are read.
  function rightEdge(pic) {
    let right = pic.vw;
    const offs = pic.strings.offs;
    const n = picture.count(pic);
    for (let i = 0; i < n; i++) {
      const op = pic.op[i];
      const x = pic.x[i];
      if (op === picture.OP_TEXT) {
        const k = pic.text[i];
        if (k < 0) continue;
        const s = pic.size[i] || 16;
        if (s > 0 && x + (offs[k + 1] - offs[k]) * s <= right) continue;
        right = Math.max(right, x + textmodel.engineAdvance(picture.str(pic, k), s));
      } else if (op !== picture.OP_NONE) {
        right = Math.max(right, x + Math.max(0, pic.w[i]));
      }
    }
    return right;
  }

  function imageAt(x, y) {
    const pic = shownPic();
    if (!pic) return null;
    for (let i = picture.count(pic) - 1; i >= 0; i--) {
      if (pic.op[i] !== picture.OP_IMG) continue;
      const c = picture.command(pic, i);
      if (x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) return c.src;
    }
    return null;
  }

  // Highlights: each layer is a list of ranges; a change repaints the rows of the runs whose
  // highlights differ.
  function setLayer(name, ranges) {
    if (!ranges || !ranges.length) layers.delete(name);
    else layers.set(name, ranges);
    const pic = shownPic();
    const m = model();
    const byCmd = new Map();
    if (m) {
      for (const list of layers.values()) {
        for (const r of list) {
          for (const q of textmodel.rects(m, r.a, r.b)) {
            let at = byCmd.get(q.run.i);
            if (!at) byCmd.set(q.run.i, (at = []));
            at.push({ x0: q.x0, x1: q.x1, color: r.color });
          }
        }
      }
    }
    const old = marks.pic === pic ? marks.byCmd : new Map();
    marks = { pic: pic, byCmd: byCmd };
    if (!m) return;
    let top = Infinity, bottom = -Infinity;
    const same = (p, q) => !!p && !!q && p.length === q.length &&
      p.every((v, k) => v.x0 === q[k].x0 && v.x1 === q[k].x1 && v.color === q[k].color);
    for (const run of m.runs) {
      if (same(old.get(run.i), byCmd.get(run.i)) || (!old.has(run.i) && !byCmd.has(run.i))) continue;
      const fs = run.s * m.scale;
      top = Math.min(top, run.y - fs * 1.3);
      bottom = Math.max(bottom, run.y + fs * 0.6 + 1);
    }
    if (bottom > top) painter.refresh(Math.floor(top), Math.ceil(bottom));
  }

  function marksOf(i) {
    if (marks.pic !== shownPic()) return null;
    return marks.byCmd.get(i) || null;
  }

  // A new picture has new offsets: its highlights are set again by their owners.
  painter.onShown(() => {
    layers.clear();
    marks = { pic: null, byCmd: new Map() };
  });

  return { model, textCommands, pagePoint, scrollFor, pageWidth, imageAt, setLayer, marksOf, shownPic, zoomOf };
}
