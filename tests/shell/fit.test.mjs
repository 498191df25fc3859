// The room of a text run (the engine's own width estimate, checked against ovix-render), how a run
// is fitted into it, and the page zoom rules.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { pageZoom } from '../../shell/src/zoom.js';
import { textfit } from '../../shell/src/textfit.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const render = process.env.OVIX_RENDER || path.join(here, '..', '..', 'build', 'ovix-render');

describe('room of a run', () => {
  test('shares of the font size per character', () => {
    const cases = [
      ['hello world', 16, 94.72],
      ['中文', 20, 40],
      ['\t', 10, 6],
      ['\n', 10, 5.6],
      ['', 16, 0],
      ['ＡＢ', 10, 20], // full-width forms
      ['\u{20000}', 10, 10], // beyond the basic plane, but wide
      ['😀', 10, 5.6], // other astral characters
      ['é', 10, 5.6],
      ['\u00a0\u3000', 10, 15.6], // no-break space is other, ideographic space wide
      ['95%的', 16, 42.88],
    ];
    for (const [text, size, want] of cases) {
      assert.ok(Math.abs(textfit.roomOf(text, size) - want) < 1e-3, `${JSON.stringify(text)} at ${size}`);
    }
  });

  // ovix-render places an inline element's text as one run and the next element right after it.
  test('equals the advance the engine gives a run', { skip: !fs.existsSync(render) && !process.env.OVIX_RENDER && 'no ovix-render built' }, () => {
    const cases = [
      ['Keyboard shortcuts', 16], ['2026年', 15], ['95%的', 13.33], ['100km/h', 37.5], ['WWW MMM', 40],
      ['中文，标点。', 18], ['a\tb  c', 16], ['😀 é ñ', 21.7], ['x', 1000.25], ['\u{20001}z', 12],
    ];
    const body = cases.map(([t, s]) => `<p><span style="font-size:${s}px">${t}</span><b>|</b></p>`).join('');
    const doc = JSON.parse(execFileSync(render, ['--width', '4000'], { input: `<body>${body}</body>`, encoding: 'utf8' }));
    const runs = doc.cmds.filter((c) => c.op === 'text');
    assert.equal(runs.length, 2 * cases.length);
    cases.forEach(([t, s], i) => {
      const [run, bar] = [runs[2 * i], runs[2 * i + 1]];
      assert.equal(run.t, t);
      assert.equal(run.s, s);
      const want = Math.fround(run.x + textfit.roomOf(t, s));
      assert.ok(Math.abs(bar.x - want) <= 0.0051, `${JSON.stringify(t)} at ${s}: engine ${bar.x}, shell ${want}`);
    });
  });
});

test('text command to font and room', () => {
  const cases = [
    [{ t: 'ab', s: 20, w: 400, fam: 'sans-serif' }, 400, 20, textfit.STACK_SANS, 22.4],
    [{ t: 'ab', s: 20, w: 600, fam: 'monospace' }, 700, 20, textfit.STACK_MONO, 22.4],
    [{ t: 'ab', s: 0, w: 599, fam: 'Monospace' }, 400, 16, textfit.STACK_SANS, 17.92],
    [{ t: 'ab', fam: 'serif' }, 400, 16, textfit.STACK_SANS, 17.92],
    [{ t: null, s: 10 }, 400, 10, textfit.STACK_SANS, 0],
  ];
  for (const [cmd, weight, size, stack, room] of cases) {
    const run = textfit.runOf(cmd);
    assert.equal(run.font, `${weight} ${size}px ${stack}`, JSON.stringify(cmd));
    assert.ok(Math.abs(run.room - room) < 1e-3, JSON.stringify(cmd));
  }
  assert.equal(textfit.runOf({ t: 42 }).text, '42');
});

test('a run is drawn at its natural width, squeezed into its room, never stretched', () => {
  const cases = [[50, 80, 50], [80, 50, 50], [50, 50, 50], [0, 10, 0], [10, 0, 0]];
  for (const [natural, room, want] of cases) assert.equal(textfit.drawnWidth(natural, room), want, `${natural} in ${room}`);
});

test('both stacks start with the fitted faces and keep the usual ones after them', () => {
  assert.match(textfit.STACK_SANS, /^"Liberation Sans", "Noto Sans CJK SC", system-ui, .*"Microsoft YaHei", "PingFang SC", sans-serif$/);
  assert.match(textfit.STACK_MONO, /^"Noto Sans Mono CJK SC", "Liberation Mono", "Consolas", "Courier New", monospace$/);
});

describe('page zoom', () => {
  test('steps from 50 % to 300 %, staying at the ends', () => {
    const cases = [
      [1, 1, 1.1], [1, -1, 0.9], [1.1, 1, 1.25], [2.5, 1, 3], [3, 1, 3], [0.5, -1, 0.5], [0.67, -1, 0.5],
      [0.95, 1, 1], [0.95, -1, 0.9], [7, -1, 3], [0.1, 1, 0.5],
    ];
    for (const [z, dir, want] of cases) assert.equal(pageZoom.step(z, dir), want, `${z} ${dir}`);
    const up = [0.5];
    while (up[up.length - 1] < 3) up.push(pageZoom.step(up[up.length - 1], 1));
    assert.deepEqual(up, pageZoom.LEVELS);
  });

  test('a site is the host of a web address, the address itself otherwise', () => {
    const cases = [
      ['https://Example.COM:8080/a?b#c', 'example.com'], ['http://127.0.0.1:9/x', '127.0.0.1'],
      ['about:start', 'about:start'], ['https://', 'https://'], [undefined, ''],
    ];
    for (const [url, want] of cases) assert.equal(pageZoom.siteOf(url), want, String(url));
  });

  test('missing or corrupt records give 100 %', () => {
    const cases = [
      [null, 'a', 1], ['', 'a', 1], ['{', 'a', 1], ['[1.5]', '0', 1], ['"x"', 'a', 1], ['null', 'a', 1],
      ['{"a":"1.5"}', 'a', 1], ['{"a":12}', 'a', 1], ['{"a":0.1}', 'a', 1], ['{"a":null}', 'a', 1],
      ['{"a":1.5}', 'b', 1], ['{"a":1.5}', 'toString', 1], ['{"a":1.5}', 'a', 1.5], ['{"a":0.5,"b":3}', 'b', 3],
    ];
    for (const [raw, site, want] of cases) {
      assert.equal(pageZoom.levelOf(pageZoom.parseRecords(raw), site), want, `${raw} ${site}`);
    }
  });

  test('records keep only levels other than 100 %, readable ones, and the latest sites', () => {
    let rec = pageZoom.parseRecords('{"a":1.25,"bad":"x","b":2}');
    rec = pageZoom.withLevel(rec, 'c', 0.75);
    assert.deepEqual(rec, { a: 1.25, b: 2, c: 0.75 });
    rec = pageZoom.withLevel(rec, 'a', 1);
    assert.deepEqual(rec, { b: 2, c: 0.75 });
    for (let i = 0; i < 600; i++) rec = pageZoom.withLevel(rec, 'h' + i, 1.1);
    const keys = Object.keys(rec);
    assert.equal(keys.length, 500);
    assert.equal(keys[keys.length - 1], 'h599');
    assert.equal(rec.b, undefined);
  });

  test('the page is laid out at the page width divided by the scale', () => {
    assert.equal(pageZoom.layoutWidth(1000, 1.25), 800);
    assert.equal(pageZoom.layoutWidth(800, 0.5), 1600);
    assert.equal(pageZoom.layoutWidth(800, 0), 800);
    assert.equal(pageZoom.label(1.1), '110%');
    assert.equal(pageZoom.label(0.67), '67%');
  });
});
