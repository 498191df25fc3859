// The measures of tools/compare_with_chromium.js on made-up runs and rectangles, and the whole
// tool on two small pages when ovix-render, Chromium and playwright-core are at hand.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const m = require('../../tools/compare_measures');

const root = path.join(__dirname, '..', '..');

// A run of 16 px sans: every character 8 px wide, a space 4.4 px (0.275 em).
function run(x, y, t, extra = {}) {
  return { x, y, s: 16, t, al: 0, width: 8 * [...t].length, space: 4.4, ...extra };
}

test('words: spaces of every kind split, ideographs stand alone, invisible marks vanish', () => {
  const cases = [
    ['a  b\u00a0c\nd', ['a', 'b', 'c', 'd']],
    ['co\u00adop\u200bera', ['coopera']],
    ['中文，abc）', ['中', '文', '，', 'abc', '）']],
    ['UTF-8 10,000', ['UTF-8', '10,000']]
  ];
  for (const [text, want] of cases) assert.deepStrictEqual(m.words(text), want, text);
});

test('word agreement: common words of the larger side, with what each side lacks', () => {
  const a = m.wordAgreement(['a', 'b', 'b', 'c'], ['a', 'b', 'c', 'd', 'e']);
  assert.strictEqual(a.ratio, 3 / 5);
  assert.deepStrictEqual(a.onlyEngine, [['b', 1]]);
  assert.deepStrictEqual(a.onlyChromium, [['d', 1], ['e', 1]]);
  assert.strictEqual(m.wordAgreement([], []).ratio, 1);
});

test('leaked references: only those beyond what Chromium paints too', () => {
  const cases = [
    ['Fish &amp; chips &amp; peas', 'Fish & chips & peas', 2],
    ['write &amp;amp; here', 'write &amp; here', 0],
    ['&#187;x&#xAB; &copy 2024 &nbsp;', '»x« © 2024', 4],
    ['a & b, R&D, &unknownname', 'a & b, R&D, &unknownname', 0]
  ];
  for (const [engine, chromium, want] of cases) {
    assert.strictEqual(m.leakedReferences(engine, chromium).count, want, engine);
  }
});

test('engine lines: a new line where the baseline moves or the pen goes back', () => {
  const lines = m.engineLines([
    run(0, 20, 'one'), run(30, 20, 'two'), run(10, 40, 'three'), run(0, 40, 'back'), run(5, 60, '   ')
  ]);
  assert.deepStrictEqual(lines.map((l) => l.runs.map((r) => r.t)), [['one', 'two'], ['three'], ['back']]);
});

test('engine text: a gap joins runs with a space, touching runs make one word', () => {
  const lines = m.engineLines([
    run(0, 20, 'UTF-'), run(32, 20, '8'), // touching
    run(100, 20, 'and'), run(128.4, 20, 'inflate()'), // one space apart, none in the text
    run(0, 40, 'next '), run(40, 40, 'line non-'), run(0, 60, 'method'), run(0, 80, 'i/'), run(0, 100, 'o'),
    run(0, 120, '// --snip--'), run(0, 140, '}')
  ]);
  assert.strictEqual(m.engineText(lines), 'UTF-8 and inflate()\nnext line non-method\ni/\no\n// --snip--\n}');
});

test('chromium lines: rectangles overlapping the line and moving right continue it', () => {
  const rects = [
    { top: 0, bottom: 18, left: 0 }, { top: -3, bottom: 10, left: 50 }, // a superscript
    { top: 20, bottom: 38, left: 0 }, { top: 22, bottom: 36, left: 40 },
    { top: 20, bottom: 38, left: 500 }, { top: 20, bottom: 38, left: 0 } // a second column
  ];
  assert.strictEqual(m.chromiumLineCount(rects), 3);
});

test('run checks: overlaps, runs past the edge that could wrap, loose gaps', () => {
  const lines = m.engineLines([
    run(0, 20, 'abc'), run(23, 20, 'def'), // drawn 1 px over the next
    run(0, 40, 'word'), run(32 + 4.4, 40, 'spaced'), // a space's width: fine
    run(0, 60, 'UTF-'), run(32 + 8, 60, '8'), // half an em with no space: loose
    run(0, 80, 'mono', { space: 9.6 }), run(32 + 9.6, 80, 'x', { space: 9.6 }), // a mono space: fine
    run(0, 90, 'mono', { space: 9.6 }), run(32 + 9.6, 90, 'sans'), // a sans space is narrower: loose
    run(0, 95, 'KB,'), run(24 + 4.4, 95, '\u00a0'), run(24 + 8.8, 95, '('), // a space, then a run of one no-break space
    run(0, 100, 'wide', { al: 2 }), run(60, 100, 'justified', { al: 2 }), // stretched on purpose
    run(0, 120, 'two words that run on'), // 168 px, wraps at a space
    run(0, 140, 'unbreakable_identifier_x'), // one word: may overflow
    run(0, 160, 'let x =  1; let y = 2;') // set as pre in Chromium
  ]);
  const pre = ['let x =  1; let y = 2;'];
  const c = m.runChecks(lines, 150, (t) => pre.some((p) => p.includes(t)));
  assert.deepStrictEqual(c.overlaps.map((o) => o.text), ['abc']);
  assert.deepStrictEqual(c.looseGaps.map((g) => g.text), ['UTF-', 'mono']);
  assert.deepStrictEqual(c.pastEdge.map((p) => p.text), ['two words that run on']);
  assert.strictEqual(c.pairs, 6);
});

test('page measures and the targets they are held to', () => {
  const page = m.measurePage(
    { runs: [run(0, 20, 'Fish &amp; chips'), run(0, 40, 'and more')], width: 1000 },
    { text: 'Fish & chips\nand more', rects: [{ top: 0, bottom: 18, left: 0 }, { top: 20, bottom: 38, left: 0 }], unwrappable: [] });
  assert.strictEqual(page.leaks.count, 1);
  assert.strictEqual(page.words.ratio, 4 / 5);
  assert.strictEqual(page.lines.ratio, 1);
  assert.deepStrictEqual(m.failures(page), ['references', 'words']);
});

// The whole tool on two small pages: the engine's reading mode sets them as Chromium does.
const render = process.env.OVIX_RENDER || path.join(root, 'build', 'ovix-render');
const chromium = process.env.OVIX_CHROMIUM || '/usr/bin/chromium';
const playwright = path.join(root, 'tests', 'e2e', 'node_modules', 'playwright-core');
const ready = [render, chromium, playwright].every((p) => fs.existsSync(p));

test('two small pages against Chromium', { skip: !ready && 'needs ovix-render, chromium and playwright-core' }, async () => {
  const { comparePage } = require('../../tools/compare_with_chromium');
  const { launchBrowser } = require('../e2e/harness');
  const browser = await launchBrowser();
  try {
    for (const [file, width] of [['compare_prose.html', 1000], ['compare_cjk.html', 240]]) {
      const page = await comparePage(browser, render, path.join(__dirname, 'fixtures', file), width);
      assert.strictEqual(page.leaks.count, 0, file);
      assert.strictEqual(page.words.ratio, 1, `${file}: ${JSON.stringify(page.words)}`);
      assert.ok(page.words.engineWords > 10, file);
      assert.strictEqual(page.lines.engine, page.lines.chromium, file);
      assert.deepStrictEqual(page.overlaps, [], file);
    }
  } finally {
    await browser.close();
  }
});
