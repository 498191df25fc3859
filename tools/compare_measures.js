// The arithmetic of tools/compare_with_chromium.js: from the engine's text runs (with the widths
// Chromium's canvas gives them) and from Chromium's painted text and line boxes, the measures of
// one page. No browser here, so node can test it alone.
'use strict';

// Gaps and tolerances in CSS pixels or ems.
const OVERLAP_PX = 0.5; // drawn widths may differ from the engine's by this much
const EDGE_PX = 0.5;
const WORD_GAP_EM = 0.2; // a gap this wide between runs reads as a word break
const LOOSE_EM = 0.35;
const SPACE_SLACK_EM = 0.1; // a gap within this of one space is that space

// Invisible characters neither side paints as anything.
const INVISIBLE = /[\u00ad\u200b-\u200d\u2060\ufeff]/g;
const SPACES = /[\s\u00a0]+/u;
// Characters a line may break around: each is a word of its own.
const CJK = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}\u3000-\u303f\uff00-\uffef\u2018\u2019\u201c\u201d\u2026]/u;

function normalise(text) {
  return String(text).normalize('NFC').replace(INVISIBLE, '');
}

// Words of a text: runs of non-space characters, every ideograph, kana, hangul and full-width
// mark alone.
function words(text) {
  const out = [];
  for (const chunk of normalise(text).split(SPACES)) {
    let word = '';
    for (const ch of chunk) {
      if (CJK.test(ch)) {
        if (word) out.push(word);
        out.push(ch);
        word = '';
      } else {
        word += ch;
      }
    }
    if (word) out.push(word);
  }
  return out;
}

function countOf(list) {
  const m = new Map();
  for (const w of list) m.set(w, (m.get(w) || 0) + 1);
  return m;
}

// Share of words both sides paint, of the larger side's count (1 when both paint nothing), with
// the words most often missing on each side.
function wordAgreement(engineWords, chromiumWords, top = 8) {
  const e = countOf(engineWords), c = countOf(chromiumWords);
  let common = 0;
  for (const [w, n] of e) common += Math.min(n, c.get(w) || 0);
  const larger = Math.max(engineWords.length, chromiumWords.length);
  const diff = (a, b) => [...a].map(([w, n]) => [w, n - (b.get(w) || 0)]).filter(([, n]) => n > 0)
    .sort((x, y) => y[1] - x[1] || (x[0] < y[0] ? -1 : 1)).slice(0, top);
  return {
    ratio: larger ? common / larger : 1,
    engineWords: engineWords.length,
    chromiumWords: chromiumWords.length,
    onlyEngine: diff(e, c),
    onlyChromium: diff(c, e)
  };
}

// Character references as written in HTML: numeric, or a name ended by ";" (the few legacy
// names browsers also read without one).
const REFERENCE = /&(?:#[0-9]+;?|#[xX][0-9a-fA-F]+;?|[A-Za-z][A-Za-z0-9]{1,31};|(?:amp|lt|gt|quot|nbsp|copy|reg)(?![A-Za-z0-9;]))/g;

// References the engine paints beyond those Chromium paints too (a page may show "&amp;" on
// purpose by writing "&amp;amp;").
function leakedReferences(engineText, chromiumText) {
  const e = countOf(normalise(engineText).match(REFERENCE) || []);
  const c = countOf(normalise(chromiumText).match(REFERENCE) || []);
  const leaks = [];
  let total = 0;
  for (const [ref, n] of e) {
    const extra = n - (c.get(ref) || 0);
    if (extra > 0) { leaks.push([ref, extra]); total += extra; }
  }
  leaks.sort((a, b) => b[1] - a[1]);
  return { count: total, refs: leaks };
}

const isSpaceChar = (ch) => ch !== undefined && /[\s\u00a0]/u.test(ch);
const visible = (t) => /[^\s\u00a0]/u.test(normalise(t));

// The engine's visual lines: text runs in paint order, a new line where the baseline moves or
// the pen goes back left. Each run: {x, y, s, t, width (drawn), space (drawn width of one space
// in its font), al}. Runs of spaces only are left out; the width they take between two runs of a
// line goes to the later run as `lead`.
function engineLines(runs) {
  const lines = [];
  let cur = null, lead = 0;
  for (const r of runs) {
    const last = cur && cur.runs[cur.runs.length - 1];
    const sameLine = cur && Math.abs(r.y - cur.y) <= 0.5 && r.x >= last.x;
    if (!visible(r.t)) {
      if (sameLine) lead += r.width;
      continue;
    }
    if (!sameLine) {
      cur = { y: r.y, runs: [] };
      lines.push(cur);
      lead = 0;
    }
    cur.runs.push(lead > 0 ? { ...r, lead } : r);
    lead = 0;
  }
  return lines;
}

// The painted text of the engine's lines: runs of a line joined with a space where the text has
// one or the gap reads as one, lines joined by new-lines, except after a hyphen between letters,
// where browsers break inside a word too ("non-" / "method" is the word "non-method").
function engineText(lines) {
  const texts = lines.map((line) => {
    let text = '';
    line.runs.forEach((r, i) => {
      if (i > 0) {
        const prev = line.runs[i - 1];
        const gap = r.x - (prev.x + prev.width);
        if ((r.lead || gap > WORD_GAP_EM * prev.s) && !isSpaceChar(text.slice(-1)) && !isSpaceChar(r.t[0])) text += ' ';
      }
      text += r.t;
    });
    return text;
  });
  let out = '';
  texts.forEach((t, i) => {
    if (i > 0) out += /[\p{L}\p{N}][-\u2010\u2013]$/u.test(out) && /^[\p{L}\p{N}]/u.test(t) ? '' : '\n';
    out += t;
  });
  return out;
}

// Chromium's visual lines from its text rectangles in document order ({top, bottom, left}): a
// rectangle continues the line when it overlaps it vertically by half the smaller height and
// does not start left of the one before.
function chromiumLineCount(rects) {
  let count = 0, cur = null;
  for (const r of rects) {
    const h = Math.min(r.bottom - r.top, cur ? cur.bottom - cur.top : Infinity);
    const overlap = cur ? Math.min(r.bottom, cur.bottom) - Math.max(r.top, cur.top) : -1;
    if (!cur || overlap < h / 2 || r.left < cur.left - 0.5) {
      count += 1;
      cur = { top: r.top, bottom: r.bottom, left: r.left };
    } else {
      cur = { top: Math.min(cur.top, r.top), bottom: Math.max(cur.bottom, r.bottom), left: r.left };
    }
  }
  return count;
}

// Whether a text has a place to break inside it (a space between words, or next to an
// ideograph), and the drawn width before the first such place.
function firstBreak(text) {
  const t = normalise(text).replace(/^[\s\u00a0]+|[\s\u00a0]+$/gu, '');
  const chars = [...t];
  for (let i = 1; i < chars.length; i++) {
    if (/\s/u.test(chars[i]) || CJK.test(chars[i]) || CJK.test(chars[i - 1])) return true;
  }
  return false;
}

// Per line: runs drawn over the next run, runs past the right edge that had a place to wrap
// (inside themselves, or before them on a line that already holds text), and loose gaps
// between neighbours on lines that are not justified (align code 2, right or justify, is left
// out). unwrappable(text): whether the text is set without wrapping in Chromium (pre, nowrap).
function runChecks(lines, width, unwrappable = () => false) {
  const out = { runs: 0, pairs: 0, overlaps: [], pastEdge: [], looseGaps: [] };
  for (const line of lines) {
    const runs = line.runs;
    out.runs += runs.length;
    runs.forEach((r, i) => {
      const right = r.x + r.width;
      const next = runs[i + 1];
      if (next && right > next.x + OVERLAP_PX) out.overlaps.push({ text: r.t, next: next.t, by: right - next.x, y: r.y });
      const trimmedRight = r.x + (r.trimmedWidth === undefined ? r.width : r.trimmedWidth);
      if (trimmedRight > width + EDGE_PX && !unwrappable(r.t.trim())) {
        const before = i > 0 && (isSpaceChar(runs[i - 1].t.slice(-1)) || isSpaceChar(r.t[0]) ||
          r.x - (runs[i - 1].x + runs[i - 1].width) > WORD_GAP_EM * r.s);
        if (firstBreak(r.t) || before) out.pastEdge.push({ text: r.t, by: trimmedRight - width, y: r.y });
      }
      if (next && r.al !== 2) {
        out.pairs += 1;
        const gap = next.x - right - (next.lead || 0);
        const spaced = isSpaceChar(r.t.slice(-1)) || isSpaceChar(next.t[0]) || next.lead > 0;
        // Unspaced, the gap may be a collapsed space drawn in either neighbour's font.
        const space = Math.min(r.space, next.space);
        const allowed = spaced ? LOOSE_EM * r.s : Math.max(LOOSE_EM * r.s, space + SPACE_SLACK_EM * r.s);
        if (gap > allowed) out.looseGaps.push({ text: r.t, next: next.t, gapEm: gap / r.s, y: r.y });
      }
    });
  }
  return out;
}

// All measures of one page. engine: {runs, width}; chromium: {text, rects, unwrappable}.
function measurePage(engine, chromium) {
  const lines = engineLines(engine.runs);
  const eText = engineText(lines);
  const chromiumLines = chromiumLineCount(chromium.rects);
  const checks = runChecks(lines, engine.width, (t) => chromium.unwrappable.some((u) => u.includes(t)));
  return {
    leaks: leakedReferences(eText, chromium.text),
    words: wordAgreement(words(eText), words(chromium.text)),
    lines: { engine: lines.length, chromium: chromiumLines, ratio: chromiumLines ? lines.length / chromiumLines : 1 },
    runs: checks.runs,
    overlaps: checks.overlaps,
    pastEdge: checks.pastEdge,
    looseGaps: checks.looseGaps,
    looseShare: checks.pairs ? checks.looseGaps.length / checks.pairs : 0
  };
}

// Whether a page meets the wanted figures.
const TARGETS = { words: 0.99, lines: 0.07, loose: 0.02 };
function failures(m) {
  const f = [];
  if (m.leaks.count > 0) f.push('references');
  if (m.words.ratio < TARGETS.words) f.push('words');
  if (Math.abs(m.lines.ratio - 1) > TARGETS.lines) f.push('lines');
  if (m.overlaps.length > 0) f.push('overlaps');
  if (m.pastEdge.length > 0) f.push('past edge');
  if (m.looseShare > TARGETS.loose) f.push('loose gaps');
  return f;
}

module.exports = {
  words, wordAgreement, leakedReferences, engineLines, engineText, chromiumLineCount, runChecks,
  measurePage, failures, TARGETS
};
