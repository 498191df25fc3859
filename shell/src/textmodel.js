import { charWidths } from './char_widths.js';

// The painted text of one picture as a single string: its text runs in command order, grouped
// into lines, with a space where the engine left a gap between two runs of a line and a line
// feed between lines. Offsets into that string address every character of the page, so find,
// selection and copy work on ranges of it. Geometry comes from a measure(run, text) function
// (the painted width of text in the run's font), so node can load this file with a stand-in.
export const textmodel = (function () {
  // The engine's own advance of a string: a fixed share of the font size per code point.
  function engineAdvance(t, s) {
    let w = 0;
    for (let n = 0; n < t.length; n++) {
      let cp = t.charCodeAt(n);
      if (cp >= 0xd800 && cp <= 0xdbff && n + 1 < t.length) {
        const lo = t.charCodeAt(n + 1);
        if (lo >= 0xdc00 && lo <= 0xdfff) { cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00); n++; }
      }
      w += charWidths.shareOf(cp);
    }
    return w * s;
  }

  const SPACE = /\s/;
  const isSpace = (ch) => SPACE.test(ch);
  const num = (v) => { const n = +v; return Number.isFinite(n) ? n : 0; };

  // cmds: the picture's text commands in list order, each { i, x, y, s, t } (s as the engine
  // laid it out); scale: the glyph scale they are painted at.
  function build(cmds, scale, measure) {
    const b = builder(scale, measure);
    for (const c of cmds) b.add(c.i, c.x, c.y, c.s, c.t);
    return b.finish();
  }

  // The model taken one command at a time (add(i, x, y, s, t) in list order), so that a large
  // picture's model can be made in slices; finish() gives the model. A run's advance, which tells
  // whether the next run goes on along the same line, is the engine's estimate, or with `measured`
  // (reading mode, where the engine measured runs in the faces they are drawn with) the run's
  // measured width.
  function builder(scale, measure, measured) {
    const runs = [];
    const lines = [];
    const parts = [];
    const pieces = []; // parts joined a few thousand at a time, so that finish() joins few
    let len = 0;
    let line = null;
    let prev = null;

    function add(i, x, y, size, text) {
      const t = text === undefined || text === null ? '' : String(text);
      if (!t) return;
      const s = num(size) || 16;
      const run = { k: runs.length, i: i, x: num(x), y: num(y), s: s, t: t, adv: 0, start: 0, line: 0, w: -1 };
      run.adv = measured ? (run.w = measure(run, t)) : engineAdvance(t, s);
      const sameLine = prev && Math.abs(run.y - prev.y) < 0.5 && run.x >= prev.x + prev.adv - 0.5;
      if (!sameLine) {
        if (line) { line.end = len; parts.push('\n'); len += 1; }
        line = { start: len, end: len, r0: runs.length, r1: runs.length, top: Infinity, bottom: -Infinity, y: run.y };
        lines.push(line);
      } else if (run.x - (prev.x + prev.adv) > 0.2 * Math.max(s, prev.s) &&
                 !isSpace(prev.t[prev.t.length - 1]) && !isSpace(t[0])) {
        parts.push(' ');
        len += 1;
      }
      run.start = len;
      run.line = lines.length - 1;
      parts.push(t);
      len += t.length;
      if (parts.length >= 4096) {
        pieces.push(parts.join(''));
        parts.length = 0;
      }
      const fs = s * scale;
      line.top = Math.min(line.top, run.y - fs * 0.95);
      line.bottom = Math.max(line.bottom, run.y + fs * 0.3);
      line.r1 = runs.length + 1;
      runs.push(run);
      prev = run;
    }

    function finish() {
      if (line) line.end = len;
      pieces.push(parts.join(''));
      parts.length = 0;
      const text = pieces.join('');
      pieces.length = 0;
      pieces.push(text);
      return { runs: runs, lines: lines, text: text, scale: scale, measure: measure, folded: null, reading: !!measured };
    }

    return { add, finish };
  }

  function runWidth(model, run) {
    if (run.w < 0) run.w = model.measure(run, run.t);
    return run.w;
  }

  function prefixWidth(model, run, n) {
    if (n <= 0) return 0;
    if (n >= run.t.length) return runWidth(model, run);
    return model.measure(run, run.t.slice(0, n));
  }

  function lineRight(model, line) {
    let r = -Infinity;
    for (let k = line.r0; k < line.r1; k++) {
      const run = model.runs[k];
      r = Math.max(r, run.x + runWidth(model, run));
    }
    return r;
  }

  // Index of the last run starting at or before offset `off`, or -1.
  function runIndexAt(model, off) {
    const runs = model.runs;
    let lo = 0, hi = runs.length - 1, best = -1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (runs[mid].start <= off) { best = mid; lo = mid + 1; } else hi = mid - 1;
    }
    return best;
  }

  function lineAt(model, off) {
    const k = runIndexAt(model, Math.max(0, off));
    return k < 0 ? null : model.lines[model.runs[k].line];
  }

  // The pieces of range [a, b) that fall on runs: { run, from, to } with offsets into run.t.
  function segments(model, a, b) {
    const out = [];
    if (!(b > a)) return out;
    let k = Math.max(0, runIndexAt(model, a));
    for (; k < model.runs.length; k++) {
      const run = model.runs[k];
      if (run.start >= b) break;
      const from = Math.max(0, a - run.start);
      const to = Math.min(run.t.length, b - run.start);
      if (to > from) out.push({ run: run, from: from, to: to });
    }
    return out;
  }

  // Horizontal extents of range [a, b) on the canvas, one per run it touches; a range that goes
  // on to the next run of the line also covers the room between the two.
  function rects(model, a, b) {
    return segments(model, a, b).map((g) => rectOnRun(model, g.run, a, b));
  }

  // The extent of range [a, b) on one run, as rects gives it, or null when the range misses it.
  function rectOnRun(model, run, a, b) {
    const from = Math.max(0, a - run.start);
    const to = Math.min(run.t.length, b - run.start);
    if (!(to > from)) return null;
    let x1 = run.x + prefixWidth(model, run, to);
    if (to === run.t.length) {
      const next = model.runs[run.k + 1];
      if (next && next.line === run.line && next.start < b) x1 = Math.max(x1, next.x);
    }
    return { run: run, x0: run.x + prefixWidth(model, run, from), x1: x1 };
  }

  // The run painted by text command i, or null.
  function runOfCommand(model, i) {
    const runs = model.runs;
    let lo = 0, hi = runs.length - 1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (runs[mid].i === i) return runs[mid];
      if (runs[mid].i < i) lo = mid + 1; else hi = mid - 1;
    }
    return null;
  }

  // The run that holds offset `off` (the last one starting at or before it), or null.
  function runAt(model, off) {
    const k = runIndexAt(model, off);
    return k < 0 ? null : model.runs[k];
  }

  // Where a caret at offset `off` stands: { x, top, bottom } in page coordinates, on the line
  // that holds it (at a line's end, after its last character), or null for an empty model.
  function caretBox(model, off) {
    const line = lineAt(model, off);
    if (!line) return null;
    const o = Math.min(Math.max(off, line.start), line.end);
    let x = lineRight(model, line);
    for (let k = line.r0; k < line.r1; k++) {
      const run = model.runs[k];
      if (o < run.start) { x = run.x; break; }
      if (o <= run.start + run.t.length) { x = run.x + prefixWidth(model, run, o - run.start); break; }
    }
    return { x: x, top: line.top, bottom: line.bottom };
  }

  // Plain text of [a, b): white space left at the end of a line is dropped.
  function textOf(model, a, b) {
    return model.text.slice(Math.max(0, a), Math.max(0, b)).replace(/[ \t]+\n/g, '\n');
  }

  // Code-unit offset within run.t nearest to x, never inside a surrogate pair.
  function offsetInRun(model, run, x) {
    const t = run.t;
    const dx = x - run.x;
    if (dx <= 0) return 0;
    if (dx >= runWidth(model, run)) return t.length;
    const stops = [0];
    for (let n = 0; n < t.length;) {
      n += t.codePointAt(n) > 0xffff ? 2 : 1;
      stops.push(n);
    }
    let lo = 0, hi = stops.length - 1; // first stop whose prefix reaches dx
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (prefixWidth(model, run, stops[mid]) < dx) lo = mid + 1; else hi = mid;
    }
    if (lo === 0) return 0;
    const before = prefixWidth(model, run, stops[lo - 1]);
    const after = prefixWidth(model, run, stops[lo]);
    return dx - before < after - dx ? stops[lo - 1] : stops[lo];
  }

  // Text offset for page point (x, y): the nearest line (a point between lines snaps to the end
  // of the line above it or the start of the line below), then the nearest character boundary.
  function offsetAt(model, x, y) {
    if (!model.runs.length) return 0;
    // Horizontal distance from x to a line, measured only to break a tie.
    const across = (line) => {
      const left = model.runs[line.r0].x;
      if (x < left) return left - x;
      return Math.max(0, x - lineRight(model, line));
    };
    let best = null, bestV = Infinity, bestH = -1;
    for (const line of model.lines) {
      const v = y < line.top ? line.top - y : y >= line.bottom ? y - line.bottom : 0;
      if (v > bestV) continue;
      if (v < bestV) { best = line; bestV = v; bestH = -1; continue; }
      if (bestH < 0) bestH = across(best);
      const h = across(line);
      if (h < bestH) { best = line; bestH = h; }
    }
    if (bestV > 0) return y < best.top ? best.start : best.end;
    for (let k = best.r0; k < best.r1; k++) {
      const run = model.runs[k];
      const next = k + 1 < best.r1 ? model.runs[k + 1] : null;
      // Points in the gap before the next run belong to whichever edge is closer.
      if (!next || x < next.x) {
        const right = run.x + runWidth(model, run);
        if (next && x > right && x - right > next.x - x) return next.start;
        return run.start + offsetInRun(model, run, x);
      }
    }
    return best.end;
  }

  // Character classes for word selection: letters and digits of any script form words, runs of
  // wide (CJK) characters form one word, white space groups, anything else stands alone.
  const WORD = /[\p{L}\p{N}\p{M}_'’]/u;
  const WIDE = /[\u2e80-\u9fff\uf900-\ufaff\uac00-\ud7af\u3040-\u30ff]/;
  function charClass(ch) {
    if (isSpace(ch)) return 'space';
    if (WIDE.test(ch)) return 'wide';
    if (WORD.test(ch)) return 'word';
    return 'other';
  }

  // [a, b) of the word at offset `off`, within its line.
  function wordAt(model, off) {
    const line = lineAt(model, off);
    if (!line || line.end === line.start) return [off, off];
    const text = model.text;
    let p = Math.min(Math.max(off, line.start), line.end - 1);
    const cls = charClass(text[p]);
    if (cls === 'other') return [p, p + 1];
    let a = p, b = p + 1;
    while (a > line.start && charClass(text[a - 1]) === cls) a--;
    while (b < line.end && charClass(text[b]) === cls) b++;
    return [a, b];
  }

  function lineRange(model, off) {
    const line = lineAt(model, off);
    return line ? [line.start, line.end] : [0, 0];
  }

  function lineSize(model, line) {
    let s = 0;
    for (let k = line.r0; k < line.r1; k++) s = Math.max(s, model.runs[k].s);
    return s;
  }

  // Whether line b, which follows line a, goes on a's block. The picture has no blocks, but its
  // lines tell them: a block's lines follow each other down the page one line height apart
  // (at most twice the font size; in reading mode, whose lines are exactly their line height
  // apart, at most 1.75 times, the line height Chinese pages tend to set) in one font size, with nothing painted between them (a box's
  // background or border, an image), while the margins between blocks leave a wider gap.
  function sameBlock(model, a, b) {
    const sa = lineSize(model, a), sb = lineSize(model, b);
    const pitch = b.y - a.y;
    const most = (model.reading ? 1.75 : 2) * Math.max(sa, sb);
    if (!(pitch > 0) || pitch > most || Math.abs(sa - sb) > 0.5) return false;
    return model.runs[b.r0].i - model.runs[a.r1 - 1].i === 1;
  }

  // [a, b) of the paragraph at offset `off`: the lines of its block.
  function blockRange(model, off) {
    const line = lineAt(model, off);
    if (!line) return [0, 0];
    const lines = model.lines;
    let first = model.runs[line.r0].line, last = first;
    while (first > 0 && sameBlock(model, lines[first - 1], lines[first])) first--;
    while (last + 1 < lines.length && sameBlock(model, lines[last], lines[last + 1])) last++;
    return [lines[first].start, lines[last].end];
  }

  // Case folding for find: Latin letters only, one code unit for one, so offsets stay aligned.
  const FOLDABLE = /[A-Z\u00c0-\u024f]/g;
  const NOT_ASCII = /[^\x00-\x7f]/;
  function fold(s) {
    if (!NOT_ASCII.test(s)) return s.toLowerCase();
    return s.replace(FOLDABLE, (ch) => {
      const lo = ch.toLowerCase();
      return lo.length === 1 ? lo : ch;
    });
  }

  // The model's text folded, made once.
  function foldedText(model) {
    if (model.folded === null) model.folded = fold(model.text);
    return model.folded;
  }

  // Matches of `query` as [a, b), in reading order, not overlapping: those starting at or after
  // offset `from`, at most `limit` of them.
  function findAll(model, query, from, limit) {
    const q = fold(String(query || ''));
    const out = [];
    if (!q) return out;
    const max = limit === undefined ? Infinity : limit;
    const text = foldedText(model);
    for (let p = text.indexOf(q, from || 0); p >= 0 && out.length < max; p = text.indexOf(q, p + q.length)) {
      out.push([p, p + q.length]);
    }
    return out;
  }

  return {
    engineAdvance, build, builder, runWidth, segments, rects, rectOnRun, runOfCommand, runAt, caretBox, textOf, offsetAt, wordAt,
    lineRange, sameBlock, blockRange, lineAt, fold, foldedText, findAll
  };
})();
