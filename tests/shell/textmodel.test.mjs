// The page's painted text as one string: lines and gaps, ranges on runs, find, words, and the
// text offset under a point.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { textmodel } from '../../shell/src/textmodel.js';

// Stand-in font: every code unit 0.5 em wide.
const measure = (run, t) => t.length * 0.5 * run.s;
const adv = (t, s = 16) => textmodel.engineAdvance(t, s);

// Runs laid out left to right from x0 on baseline y as the engine places them (no gaps unless
// a run is given as { gap } to leave room before the next).
function line(y, parts, x0 = 0, s = 16) {
  const out = [];
  let x = x0;
  for (const p of parts) {
    if (typeof p === 'object') { x += p.gap; continue; }
    out.push({ x, y, s, t: p });
    x += adv(p, s);
  }
  return out;
}

function model(...lines) {
  const cmds = lines.flat().map((c, i) => ({ i: i * 2, ...c }));
  return textmodel.build(cmds, 1, measure);
}

describe('page text', () => {
  test('lines, gaps and runs', () => {
    const cases = [
      { name: 'words and space runs of one line join as painted', lines: [line(20, ['Hello', ' ', 'world', ','])], text: 'Hello world,' },
      { name: 'runs that meet get no space', lines: [line(20, ['this', ' ', 'is', 'bold text'])], text: 'this isbold text' },
      { name: 'a gap between runs reads as one space', lines: [line(20, ['Name', { gap: 40 }, 'Value'])], text: 'Name Value' },
      { name: 'a small gap is not a space', lines: [line(20, ['a', { gap: 2 }, 'b'])], text: 'ab' },
      { name: 'a gap next to a space run adds none', lines: [line(20, ['a ', { gap: 30 }, 'b'])], text: 'a b' },
      { name: 'each baseline is a line', lines: [line(20, ['one']), line(42, ['two']), line(64, ['three'])], text: 'one\ntwo\nthree' },
      { name: 'a run starting left of the previous one starts a line', lines: [line(20, ['right'], 200), line(20, ['left'], 0)], text: 'right\nleft' },
      { name: 'empty runs are skipped', lines: [line(20, ['a', '', 'b'])], text: 'ab' },
      { name: 'no text', lines: [], text: '' },
    ];
    for (const c of cases) assert.equal(model(...c.lines).text, c.text, c.name);
  });

  test('runs keep their command index and offset', () => {
    const m = model(line(20, ['ab', { gap: 30 }, 'cd']), line(40, ['ef']));
    assert.deepEqual(m.runs.map((r) => [r.i, r.start, r.line]), [[0, 0, 0], [2, 3, 0], [4, 6, 1]]);
    assert.deepEqual(m.lines.map((l) => [l.start, l.end]), [[0, 5], [6, 8]]);
  });

  test('ranges split over runs and copy as text', () => {
    const m = model(line(20, ['Hello', ' ', 'world'], 10), line(42, ['second', { gap: 30 }, 'line  ']), line(64, ['end']));
    // Hello world\nsecond line  \nend
    const cases = [
      { a: 2, b: 8, segs: [['Hello', 2, 5], [' ', 0, 1], ['world', 0, 2]], text: 'llo wo' },
      { a: 6, b: 15, segs: [['world', 0, 5], ['second', 0, 3]], text: 'world\nsec' },
      { a: 12, b: 32, segs: [['second', 0, 6], ['line  ', 0, 6], ['end', 0, 3]], text: 'second line\nend' },
      { a: 18, b: 19, segs: [], text: ' ' },
      { a: 5, b: 5, segs: [], text: '' },
    ];
    for (const c of cases) {
      assert.deepEqual(textmodel.segments(m, c.a, c.b).map((g) => [g.run.t, g.from, g.to]), c.segs, `${c.a}..${c.b}`);
      assert.equal(textmodel.textOf(m, c.a, c.b), c.text, `${c.a}..${c.b}`);
    }
    const r = textmodel.rects(m, 2, 8);
    // A piece that goes on reaches the next run (the stand-in's space is wider than its room).
    assert.deepEqual(r.map((q) => [q.x0, q.x1]), [[10 + 16, 10 + adv('Hello')], [10 + adv('Hello'), 10 + adv('Hello') + 8], [10 + adv('Hello '), 10 + adv('Hello ') + 16]]);
    assert.deepEqual(textmodel.rects(m, 6, 15).map((q) => [q.x0, q.x1]), [[10 + adv('Hello '), 10 + adv('Hello ') + 40], [0, 24]], 'never across a line end');
  });

  test("the engine's advance: per code point, a pair of surrogates is one", () => {
    const cases = [['', 0], ['ab', 1.12], [' \t', 0.92], ['中文', 2], ['\ud840\udc00', 1], ['\ud83d\ude00', 0.56], ['\ud800x', 1.12]];
    for (const [t, em] of cases) assert.ok(Math.abs(textmodel.engineAdvance(t, 10) - em * 10) < 1e-9, JSON.stringify(t));
  });

  test('find: Latin letters fold, matches span runs, never overlap', () => {
    const m = model(line(20, ['Straße', ' ', 'STRASSE', ' ', 'straße']), line(40, ['foo', 'bar', { gap: 30 }, 'baz']), line(60, ['ÀÉ', ' ', 'àé', ' ', 'ΑΒ', 'αβ']), line(80, ['aaaa']));
    const cases = [
      { q: 'straße', hits: [[0, 6], [15, 21]] },
      { q: 'STRASSE', hits: [[7, 14]] },
      { q: 'obar', hits: [[24, 28]] },
      { q: 'bar baz', hits: [[25, 32]] },
      { q: 'àé', hits: [[33, 35], [36, 38]] },
      { q: 'αβ', hits: [[41, 43]] },
      { q: 'aa', hits: [[44, 46], [46, 48]] },
      { q: 'zzz', hits: [] },
      { q: '', hits: [] },
    ];
    for (const c of cases) assert.deepEqual(textmodel.findAll(m, c.q), c.hits, c.q);
    assert.deepEqual(textmodel.findAll(m, 'A', 10, 3), [[10, 11], [18, 19], [26, 27]], 'from an offset, at most a limit');
  });

  test('word and line around an offset', () => {
    const m = model(line(20, ['say', ' ', 'hello', ',', ' ', 'wor', 'ld', '!']), line(40, ['中文字', '，', 'x']), line(60, ['don’t', '  ', 'go']));
    // say hello, world!\n中文字，x\ndon’t  go
    const cases = [
      { off: 5, word: 'hello' }, { off: 4, word: 'hello' }, { off: 9, word: ',' }, { off: 3, word: ' ' },
      { off: 11, word: 'world' }, { off: 17, word: '!' }, { off: 19, word: '中文字' }, { off: 21, word: '，' },
      { off: 26, word: 'don’t' }, { off: 29, word: '  ' },
    ];
    for (const c of cases) {
      const [a, b] = textmodel.wordAt(m, c.off);
      assert.equal(m.text.slice(a, b), c.word, `word at ${c.off}`);
    }
    assert.deepEqual(textmodel.lineRange(m, 20), [18, 23]);
    assert.equal(m.text.slice(...textmodel.lineRange(m, 0)), 'say hello, world!');
  });

  test('a paragraph is the lines of one block', () => {
    // Commands numbered as painted; `box` stands for a background or border painted between.
    function page(...items) {
      const cmds = [];
      let i = 0;
      for (const it of items) {
        if (it === 'box') { i++; continue; }
        for (const c of it) cmds.push({ i: i++, ...c });
      }
      return textmodel.build(cmds, 1, measure);
    }
    const cases = [
      { name: 'wrapped lines one line height apart', items: [line(20, ['one', ' ']), line(42.4, ['two']), line(64.8, ['three'])], off: 4, want: 'one \ntwo\nthree' },
      { name: 'a margin between paragraphs', items: [line(20, ['one']), line(42.4, ['two']), line(80.8, ['next'])], off: 0, want: 'one\ntwo' },
      { name: 'the paragraph after the margin', items: [line(20, ['one']), line(58.4, ['next']), line(80.8, ['more'])], off: 5, want: 'next\nmore' },
      { name: 'a heading right above its text', items: [line(30, ['Title'], 0, 32), line(52.4, ['text'])], off: 7, want: 'text' },
      { name: 'a box painted between', items: [line(20, ['cell']), 'box', line(42.4, ['cell'])], off: 0, want: 'cell' },
      { name: 'a column beside, back up the page', items: [line(20, ['l1']), line(42.4, ['l2']), line(20, ['r1'], 300)], off: 6, want: 'r1' },
      { name: 'taller lines of a larger line height', items: [line(20, ['a']), line(48.8, ['b']), line(77.6, ['c'])], off: 2, want: 'a\nb\nc' }
    ];
    for (const c of cases) {
      const m = page(...c.items);
      assert.equal(m.text.slice(...textmodel.blockRange(m, c.off)), c.want, c.name);
    }
  });

  test('offset under a point', () => {
    // Two columns on the same baselines, then a lower line.
    const m = model(line(20, ['abcd'], 0), line(42, ['efgh'], 0), line(20, ['ijkl'], 300), line(100, ['mn'], 0));
    // abcd\nefgh\nijkl\nmn ; each char 8 px wide
    const cases = [
      { x: 17, y: 15, off: 2, why: 'nearest boundary inside a run' },
      { x: 11, y: 15, off: 1, why: 'rounds to the closer edge' },
      { x: -5, y: 15, off: 0, why: 'left of a line: its start' },
      { x: 120, y: 15, off: 4, why: 'right of a line: its end' },
      { x: 305, y: 15, off: 11, why: 'the column under the point' },
      { x: 250, y: 15, off: 10, why: 'closer to the right column: its start' },
      { x: 10, y: 2, off: 0, why: 'above the first line: its start' },
      { x: 10, y: 55, off: 9, why: 'between lines: the end of the line above' },
      { x: 10, y: 80, off: 15, why: 'between lines: the start of the line below' },
      { x: 10, y: 900, off: 17, why: 'below everything: the end of the last line' },
    ];
    for (const c of cases) assert.equal(textmodel.offsetAt(m, c.x, c.y), c.off, c.why);
    assert.equal(textmodel.offsetAt(textmodel.build([], 1, measure), 5, 5), 0);
  });

  test('offsets never split a surrogate pair', () => {
    const m = textmodel.build([{ i: 0, x: 0, y: 20, s: 16, t: 'a😀b' }], 1, measure);
    for (let x = 0; x <= 32; x += 1) {
      const off = textmodel.offsetAt(m, x, 15);
      assert.notEqual(off, 2, `x=${x}`);
    }
  });
});
