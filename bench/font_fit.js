#!/usr/bin/env node
// How well font stacks fit the engine's width estimate. Lays out a corpus of pages with the engine
// (ovix-render), then measures every visible text command in headless Chromium with the canvas font
// the painter would use, against the command's room (the engine's own estimate of its width).
// Prints per stack and kind of run: the share of runs wider than their room, the share more than
// 2 % wider, and the median of real width / room. A measurement, not a test: exits 0 either way.
//   node bench/font_fit.js [BUILD_DIR]        (default build; needs BUILD_DIR/ovix-render)
// The corpus: the project's own test pages, bench/pages, and HTML documentation that Debian
// packages install under /usr/share/doc (those missing on this machine are skipped).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..');
const { textfit } = require(path.join(root, 'shell', 'src', 'textfit.js'));
const { launchBrowser } = require(path.join(root, 'tests', 'e2e', 'harness'));

const WIDTH = 1000;
const DOCS = [
  '/usr/share/doc/base-passwd/users-and-groups.html',
  '/usr/share/doc/python3/python-policy.html',
  '/usr/share/doc/nodejs/api/url.html',
  '/usr/share/doc/nodejs/api/child_process.html',
  '/usr/share/doc/nodejs/api/events.html',
  '/usr/share/doc/nodejs/api/path.html',
  '/usr/share/doc/cmake-data/html/manual/cmake.1.html',
  '/usr/share/doc/libffi8/html/The-Basics.html',
  '/usr/share/doc/zlib1g-dev/examples/zlib_how.html',
];

// Stacks compared: the painter's first stacks, the current ones, and single faces for reference
// (each single face falls back to the same CJK face, so only its Latin metrics differ).
const CJK = '"Noto Sans CJK SC"';
const STACKS = [
  { name: 'system-ui / Consolas (before)', sans: 'system-ui, -apple-system, "Microsoft YaHei", "PingFang SC", sans-serif',
    mono: '"Consolas", "Courier New", monospace' },
  { name: 'shell stacks (now)', sans: textfit.STACK_SANS, mono: textfit.STACK_MONO },
  { name: 'Liberation Sans / Mono', sans: `"Liberation Sans", ${CJK}`, mono: `"Liberation Mono", ${CJK}` },
  { name: 'Nimbus Sans / Mono PS', sans: `"Nimbus Sans", ${CJK}`, mono: `"Nimbus Mono PS", ${CJK}` },
  { name: 'DejaVu Sans / Mono', sans: `"DejaVu Sans", ${CJK}`, mono: `"DejaVu Sans Mono", ${CJK}` },
  { name: 'Noto Sans CJK SC / Mono CJK SC', sans: CJK, mono: '"Noto Sans Mono CJK SC"' },
];

function corpus() {
  const files = [];
  for (const dir of ['tests/pages', 'tests/web/corpus', 'bench/pages']) {
    const abs = path.join(root, dir);
    if (!fs.existsSync(abs)) continue;
    for (const f of fs.readdirSync(abs).sort()) if (f.endsWith('.html')) files.push(path.join(abs, f));
  }
  const docs = DOCS.filter((f) => fs.existsSync(f));
  return { files: files.concat(docs), missing: DOCS.length - docs.length };
}

function textRuns(render, file) {
  const out = execFileSync(render, ['--width', String(WIDTH), file], { maxBuffer: 1 << 30, encoding: 'utf8' });
  const doc = JSON.parse(out);
  const runs = [];
  for (const c of doc.cmds || []) {
    if (c.op !== 'text' || !String(c.t || '').trim()) continue;
    const size = +c.s || textfit.TEXT_SIZE;
    runs.push({ t: String(c.t), size: size, bold: +c.w >= 600, mono: c.fam === 'monospace',
      room: textfit.roomOf(c.t, size) });
  }
  return runs;
}

function median(xs) {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

(async () => {
  const build = path.resolve(process.argv[2] || path.join(root, 'build'));
  const render = path.join(build, 'ovix-render');
  if (!fs.existsSync(render)) throw new Error(`no ${render} (build it first)`);
  const { files, missing } = corpus();
  const runs = [];
  for (const f of files) runs.push(...textRuns(render, f));

  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setContent('<canvas></canvas>');
    const groups = [
      { name: 'sans 400', keep: (r) => !r.mono && !r.bold },
      { name: 'sans 700', keep: (r) => !r.mono && r.bold },
      { name: 'mono', keep: (r) => r.mono },
    ];
    console.log(`corpus: ${files.length} pages (${missing} Debian documents not installed here), ` +
      `${runs.length} visible text runs, laid out at ${WIDTH} px`);
    console.log('');
    console.log('| stack | runs | wider than room | > 2 % wider | median real / room |');
    console.log('|---|---|---|---|---|');
    // Each distinct run is measured once per stack.
    const keys = new Map();
    const distinct = [];
    const slot = runs.map((r) => {
      const k = [r.t, r.size, r.bold, r.mono];
      const key = JSON.stringify(k);
      if (!keys.has(key)) { keys.set(key, distinct.length); distinct.push(k); }
      return keys.get(key);
    });
    for (const stack of STACKS) {
      const measured = await page.evaluate(([list, sans, mono]) => {
        const ctx = document.querySelector('canvas').getContext('2d');
        return list.map(([t, size, bold, isMono]) => {
          ctx.font = (bold ? 700 : 400) + ' ' + size + 'px ' + (isMono ? mono : sans);
          return ctx.measureText(t).width;
        });
      }, [distinct, stack.sans, stack.mono]);
      const widths = slot.map((i) => measured[i]);
      for (const g of groups) {
        const ratios = [];
        let wider = 0, wider2 = 0;
        runs.forEach((r, i) => {
          if (!g.keep(r) || !(r.room > 0)) return;
          const q = widths[i] / r.room;
          ratios.push(q);
          if (widths[i] > r.room + 0.01) wider++;
          if (q > 1.02) wider2++;
        });
        if (!ratios.length) continue;
        const pct = (n) => (100 * n / ratios.length).toFixed(1) + ' %';
        console.log(`| ${stack.name}, ${g.name} | ${ratios.length} | ${pct(wider)} | ${pct(wider2)} | ` +
          `${median(ratios).toFixed(3)} |`);
      }
    }
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
