import { picture } from './picture.js';
import { slices } from './slices.js';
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
// Picture commands measured between points where a job may pause (and characters folded, times
// 256): a few dozen measured runs stay well inside a slice.
const STEP = 64;

// Display pixels of the page box per page pixel.
export function zoomOf(pic) {
  return pic && pic.scale > 0 ? pic.scale : 1;
}

// The painted width of a picture's page in page pixels: its layout width, or more when something
// is painted past it, up to what the canvas grows to. measure(pic, i), when given, is the drawn
// width of text command i (reading mode draws runs at their natural widths).
export function pageWidth(pic, measure) {
  return widthFromEdge(pic, rightEdge(pic, measure));
}

// Rightmost painted x of the picture, at least its layout width: a run reaches as far as the
// engine's estimate of it, the room it is drawn into, or in reading mode its measured width. A run
// is never wider than one em per UTF-16 unit, so only runs that could reach further are read.
function rightEdge(pic, measure) {
  return slices.drain(rightEdgeSteps(pic, measure));
}

// rightEdge as a job that pauses every few dozen commands.
function* rightEdgeSteps(pic, measure) {
  let right = pic.vw;
  const offs = pic.strings.offs;
  const n = picture.count(pic);
  for (let i = 0; i < n; i++) {
    if (i % STEP === 0 && i) yield;
    const op = pic.op[i];
    const x = pic.x[i];
    if (op === picture.OP_TEXT) {
      const k = pic.text[i];
      if (k < 0) continue;
      const s = pic.size[i] || 16;
      if (s > 0 && x + (offs[k + 1] - offs[k]) * s <= right) continue;
      const w = pic.reading && measure ? measure(pic, i) : textmodel.engineAdvance(picture.str(pic, k), s);
      right = Math.max(right, x + w);
    } else if (op !== picture.OP_NONE) {
      right = Math.max(right, x + Math.max(0, pic.w[i]));
    }
  }
  return right;
}

// The painted width from the widths the engine gave every command, which in reading mode are
// the runs' measured widths: what the page is first shown at, read in one pass over the numbers.
function engineWidth(pic) {
  let right = pic.vw;
  const n = picture.count(pic);
  for (let i = 0; i < n; i++) {
    if (pic.op[i] !== picture.OP_NONE) right = Math.max(right, pic.x[i] + Math.max(0, pic.w[i]));
  }
  return widthFromEdge(pic, right);
}

function widthFromEdge(pic, edge) {
  if (edge <= pic.vw + 0.5) return pic.vw; // a hair past the edge is no reason to scroll
  return Math.max(pic.vw, Math.min(edge, PAGE_WIDTH_CAP / zoomOf(pic)));
}

// deps: painter, viewclip; optional measuringContext() a 2D context that measures as the painter
// draws.
export function createPageText(deps) {
  const { painter, viewclip } = deps;
  const mctx = deps.measuringContext ? deps.measuringContext() : document.createElement('canvas').getContext('2d');
  let measured = null; // picture the measuring context's font belongs to
  let mfont = '';
  let built = { pic: null, model: null };
  let making = null; // { pic, job }: the shown picture's model while it is made in slices
  let folding = null; // the job folding the made model's text for find
  let prepareTimer = 0;
  const readyListeners = [];
  const widthListeners = [];
  const layers = new Map(); // name -> [{ a, b, color }] in model offsets, sorted
  let marks = { pic: null, byCmd: new Map() }; // the marks worked out so far, by text command

  function shownPic() {
    const c = painter.current();
    return c ? c.pic : null;
  }

  // The picture's text runs in command order, as the text model takes them.
  function textCommands(pic) {
    const out = [];
    const n = picture.count(pic);
    const all = picture.allStrings(pic);
    const offs = pic.strings.offs;
    for (let i = 0; i < n; i++) {
      const k = pic.text[i];
      if (pic.op[i] !== picture.OP_TEXT || k < 0 || offs[k + 1] === offs[k]) continue;
      out.push({ i: i, x: pic.x[i], y: pic.y[i], s: pic.size[i], t: all.slice(offs[k], offs[k + 1]) });
    }
    return out;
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

  // The painted width of `pic`, worked out once per picture: the painter, the hit layer and the
  // form layer all ask for it, and a tab shown again shows the picture it showed before. At first
  // it is the engine's, read at once; the runs that could reach past the layout width are then
  // measured as drawn, in slices, and those told by onWidth(fn(pic, w)) hear of a change.
  const widthOf = new WeakMap(); // pic -> { pic, w, job }
  let measuring = null; // the entry whose runs are being measured
  function shownWidth(pic) {
    let known = widthOf.get(pic);
    if (known) return known.w;
    if (!pic.reading) {
      known = { pic: pic, w: pageWidth(pic, drawnWidth), job: null };
      widthOf.set(pic, known);
      return known.w;
    }
    // Another picture's measuring is given up; it starts again if that picture is shown again.
    if (measuring && measuring.job) {
      measuring.job.cancel();
      widthOf.delete(measuring.pic);
    }
    const now = { pic: pic, w: engineWidth(pic), job: null };
    widthOf.set(pic, now);
    measuring = now;
    now.job = slices.start(rightEdgeSteps(pic, drawnWidth), (edge) => {
      now.job = null;
      if (measuring === now) measuring = null;
      const w = widthFromEdge(pic, edge);
      if (w === now.w) return;
      now.w = w;
      for (const fn of widthListeners) fn(pic, w);
    });
    return now.w;
  }

  // The width text command i of `pic` is drawn at, in its own font.
  function drawnWidth(pic, i) {
    const r = textfit.runAt(pic, i);
    if (mfont !== r.font || measured !== pic) { mctx.font = r.font; mfont = r.font; measured = pic; }
    return mctx.measureText(r.text).width;
  }

  // The text model of `pic` as a job that pauses every few dozen commands.
  function* modelSteps(pic) {
    const b = textmodel.builder(1, measureIn(pic), pic.reading === true);
    const all = yield* picture.allStringsSteps(pic);
    const offs = pic.strings.offs;
    const n = picture.count(pic);
    for (let i = 0; i < n; i++) {
      if (i % STEP === 0) yield;
      const k = pic.text[i];
      if (pic.op[i] !== picture.OP_TEXT || k < 0 || offs[k + 1] === offs[k]) continue;
      b.add(i, pic.x[i], pic.y[i], pic.size[i], all.slice(offs[k], offs[k + 1]));
    }
    return b.finish();
  }

  // Starts making the model of `pic` in slices, unless it is made or being made.
  function startMaking(pic) {
    if (built.pic === pic || (making && making.pic === pic)) return;
    if (making) making.job.cancel();
    const now = { pic: pic, job: null };
    making = now;
    now.job = slices.start(modelSteps(pic), (m) => { if (making === now) finished(pic, m); });
  }

  // The shown picture's model, made now if the slices have not finished it yet.
  function model() {
    const pic = shownPic();
    if (!pic) return null;
    if (built.pic === pic) return built.model;
    startMaking(pic);
    making.job.finish();
    return built.model;
  }

  // Those waiting for the model hear of it in a task of their own, never inside the event that
  // asked for it.
  function finished(pic, m) {
    built = { pic: pic, model: m };
    making = null;
    setTimeout(() => { if (built.pic === pic) for (const fn of readyListeners) fn(pic, m); }, 0);
  }

  // The model's text folded for find, a piece at a time; find folds the rest itself if it comes
  // first.
  function* foldSteps(m) {
    const PIECE = STEP * 256;
    const parts = [];
    for (let at = 0; at < m.text.length; at += PIECE) {
      if (at) yield;
      if (m.folded !== null) return;
      parts.push(textmodel.fold(m.text.slice(at, at + PIECE)));
    }
    if (m.folded === null) m.folded = parts.join('');
  }

  // The model of `pic` if it is made already, else null; never makes it.
  function readyModel(pic) {
    return built.pic === pic ? built.model : null;
  }

  // Makes the shown picture's model in slices while the page is idle, so that the first find or
  // select-all on a large page finds it ready, then what find searches.
  function prepare() {
    prepareTimer = 0;
    const pic = shownPic();
    if (!pic) return;
    if (built.pic !== pic) {
      startMaking(pic);
      return;
    }
    if (folding) folding.cancel();
    folding = built.model.folded === null ? slices.start(foldSteps(built.model), () => { folding = null; }) : null;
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

  // Highlights: each layer is a list of ranges sorted by offset, not overlapping. A run's marks are
  // worked out only when its tile is painted, so a range over the whole page costs no more than
  // the rows on screen; a change repaints the rows of the offsets whose highlight differs.
  function setLayer(name, ranges) {
    const old = layers.get(name) || [];
    const next = ranges && ranges.length ? ranges : [];
    if (next.length) layers.set(name, next);
    else layers.delete(name);
    const pic = shownPic();
    marks = { pic: pic, byCmd: new Map() };
    const m = old.length || next.length ? model() : null;
    if (m) repaintOffsets(m, changedSpans(old, next));
  }

  // Offset spans [p, q) whose highlight differs between two layers' range lists.
  function changedSpans(old, next) {
    const same = (x, y) => x.a === y.a && x.b === y.b && x.color === y.color;
    if (old.length !== next.length) return old.concat(next).map((r) => [r.a, r.b]);
    const spans = [];
    for (let k = 0; k < old.length; k++) {
      const x = old[k], y = next[k];
      if (same(x, y)) continue;
      if (x.color !== y.color || x.b <= y.a || y.b <= x.a) {
        spans.push([x.a, x.b], [y.a, y.b]);
        continue;
      }
      if (x.a !== y.a) spans.push([Math.min(x.a, y.a), Math.max(x.a, y.a)]);
      if (x.b !== y.b) spans.push([Math.min(x.b, y.b), Math.max(x.b, y.b)]);
    }
    return spans;
  }

  // Repaints the rows of the runs that the spans touch (a piece reaching into the next run's room
  // is drawn on the run before, hence one more offset on each side). Past a few thousand runs the
  // rows on screen are simply all repainted.
  function repaintOffsets(m, spans) {
    let top = Infinity, bottom = -Infinity;
    let visited = 0;
    for (const [p, q] of spans) {
      const first = textmodel.runAt(m, p - 1);
      for (let k = first ? first.k : 0; k < m.runs.length && m.runs[k].start <= q + 1; k++) {
        if (++visited > 4000) { painter.refresh(-Infinity, Infinity); return; }
        const run = m.runs[k];
        const fs = run.s * m.scale;
        top = Math.min(top, run.y - fs * 1.3);
        bottom = Math.max(bottom, run.y + fs * 0.6 + 1);
      }
    }
    if (bottom > top) painter.refresh(Math.floor(top), Math.ceil(bottom));
  }

  // The first range of a sorted list that ends after offset `off`.
  function firstEndingAfter(list, off) {
    let lo = 0, hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (list[mid].b <= off) lo = mid + 1; else hi = mid;
    }
    return lo;
  }

  function marksOf(i) {
    const pic = shownPic();
    if (marks.pic !== pic || !layers.size || built.pic !== pic) return null;
    if (marks.byCmd.has(i)) return marks.byCmd.get(i);
    const m = built.model;
    const run = textmodel.runOfCommand(m, i);
    let out = null;
    if (run) {
      const end = run.start + run.t.length;
      for (const list of layers.values()) {
        for (let k = firstEndingAfter(list, run.start); k < list.length && list[k].a < end; k++) {
          const q = textmodel.rectOnRun(m, run, list[k].a, list[k].b);
          if (q) (out || (out = [])).push({ x0: q.x0, x1: q.x1, color: list[k].color });
        }
      }
    }
    marks.byCmd.set(i, out);
    return out;
  }

  // A new picture has new offsets: its highlights are set again by their owners.
  painter.onShown(() => {
    layers.clear();
    marks = { pic: null, byCmd: new Map() };
    clearTimeout(prepareTimer);
    prepareTimer = setTimeout(prepare, 200);
  });
  readyListeners.push((pic) => { if (pic === shownPic()) prepare(); });

  return {
    model, readyModel, onModelReady: (fn) => { readyListeners.push(fn); }, textCommands, pagePoint, scrollFor,
    pageWidth: shownWidth, onWidth: (fn) => { widthListeners.push(fn); }, imageAt, setLayer, marksOf, shownPic, zoomOf
  };
}
