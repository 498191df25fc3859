#!/usr/bin/env node
// Reading mode against Chromium: lays out each page with `ovix-render --reading` and in headless
// Chromium (scripts off, nothing fetched but the page itself, the same faces for the generic
// families), measures the engine's runs in Chromium's canvas with the fonts the shell draws them
// in, and prints per page and in sum: leaked character references, agreement of painted words,
// visual lines against Chromium's, runs drawn over the next run, runs past the right edge that
// could have wrapped, and loose gaps. A measurement, not a test: exits 0 unless it cannot run.
// --exact measures exact mode instead, for contrast.
//   node tools/compare_with_chromium.js [--width W] [--build DIR] [--json FILE] [--details N] [--exact] PAGE...
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const measures = require('./compare_measures');

const root = path.join(__dirname, '..');

function parseArgs(argv) {
  const opts = { width: 1000, build: path.join(root, 'build'), json: '', details: 3, exact: false, pages: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--width') opts.width = Number(value());
    else if (a === '--build') opts.build = path.resolve(value());
    else if (a === '--json') opts.json = value();
    else if (a === '--details') opts.details = Number(value());
    else if (a === '--exact') opts.exact = true;
    else if (a.startsWith('--')) throw new Error(`unknown option ${a}`);
    else opts.pages.push(a);
  }
  if (!(opts.width >= 50)) throw new Error('--width must be a number of at least 50');
  if (!opts.pages.length) throw new Error('no pages given');
  return opts;
}

function isUtf8(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch (e) {
    return false;
  }
}

// ovix-render takes UTF-8, as the shell hands it a page after decoding it: a page in another
// character set is decoded here by its declaration (else windows-1252) and given on stdin.
function engineDoc(render, file, width, exact) {
  const args = [...(exact ? [] : ['--reading']), '--width', String(width)];
  const bytes = fs.readFileSync(file);
  const options = { maxBuffer: 1 << 30, encoding: 'utf8' };
  if (isUtf8(bytes)) return JSON.parse(execFileSync(render, [...args, file], options));
  const declared = /charset\s*=\s*["']?([\w.:-]+)/i.exec(bytes.subarray(0, 2048).toString('latin1'));
  let text;
  try {
    text = new TextDecoder(declared ? declared[1] : 'windows-1252').decode(bytes);
  } catch (e) {
    text = new TextDecoder('windows-1252').decode(bytes);
  }
  return JSON.parse(execFileSync(render, args, { ...options, input: text }));
}

// The generic families as the engine maps them; a page without a family gets the engine's
// default, sans-serif. Ideographs fall back to the CJK faces by the system's font configuration.
const FONT_FAMILIES = {
  standard: 'Liberation Sans', sansSerif: 'Liberation Sans', serif: 'Liberation Serif', fixed: 'Liberation Mono'
};
const PAGE_ORIGIN = 'http://page.compare.invalid';

// Chromium's painted text (innerText of what is rendered), the rectangles of its text nodes in
// document order, and the text it sets without wrapping.
async function chromiumPage(browser, file, width) {
  const context = await browser.newContext({ javaScriptEnabled: false, viewport: { width, height: 800 } });
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Page.setFontFamilies', { fontFamilies: FONT_FAMILIES });
    const url = PAGE_ORIGIN + '/' + encodeURIComponent(path.basename(file));
    const body = fs.readFileSync(file);
    // ovix-render reads the bytes as UTF-8: say so where they are, else let the page's own
    // declaration decide.
    const contentType = isUtf8(body) ? 'text/html; charset=utf-8' : 'text/html';
    await page.route('**/*', (route) => (route.request().url() === url
      ? route.fulfill({ status: 200, contentType, body })
      : route.abort()));
    await page.goto(url, { waitUntil: 'load' });
    return await page.evaluate(() => {
      const top = document.body || document.documentElement;
      const rects = [];
      const unwrappable = [];
      const walker = document.createTreeWalker(top, NodeFilter.SHOW_TEXT);
      const range = document.createRange();
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!/\S/.test(n.data)) continue;
        const parent = n.parentElement;
        const style = parent && getComputedStyle(parent);
        if (!style || style.visibility !== 'visible') continue;
        range.selectNodeContents(n);
        let shown = false;
        for (const r of range.getClientRects()) {
          if (r.width <= 0 || r.height <= 0) continue;
          shown = true;
          rects.push({ top: r.top + scrollY, bottom: r.bottom + scrollY, left: r.left + scrollX });
        }
        if (shown && /^(pre|nowrap)$/.test(style.whiteSpace)) unwrappable.push(n.data);
      }
      return { text: top.innerText || '', rects, unwrappable };
    });
  } finally {
    await context.close().catch(() => {});
  }
}

// Canvas widths of the engine's runs in the fonts the shell draws them with (kerning off), after
// the shell's faces style sheet; a run's font is `${weight} ${size}px ${family list}`.
async function canvasWidths(browser, runs) {
  const css = fs.readFileSync(path.join(root, 'shell', 'reading_faces.css'), 'utf8');
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.setContent(`<!doctype html><style>${css}</style><canvas></canvas>`);
    const items = runs.map((r) => ({ font: `${r.w >= 600 ? 700 : 400} ${r.s}px ${r.fam || 'sans-serif'}`, t: r.t }));
    return await page.evaluate(async (list) => {
      const fonts = [...new Set(list.map((i) => i.font))];
      await Promise.all(fonts.map((f) => document.fonts.load(f, 'Aa中').catch(() => null)));
      const ctx = document.querySelector('canvas').getContext('2d');
      ctx.fontKerning = 'none';
      const width = (font, t) => { ctx.font = font; return ctx.measureText(t).width; };
      return list.map((i) => ({
        width: width(i.font, i.t),
        trimmed: width(i.font, i.t.replace(/[\s\u00a0]+$/u, '')),
        space: width(i.font, ' ')
      }));
    }, items);
  } finally {
    await context.close().catch(() => {});
  }
}

async function comparePage(browser, render, file, width, exact = false) {
  const doc = engineDoc(render, file, width, exact);
  const texts = (doc.cmds || []).filter((c) => c.op === 'text' && typeof c.t === 'string');
  const widths = await canvasWidths(browser, texts);
  const runs = texts.map((c, i) => ({
    x: c.x, y: c.y, s: c.s, t: c.t, al: c.al,
    width: widths[i].width, trimmedWidth: widths[i].trimmed, space: widths[i].space
  }));
  const chromium = await chromiumPage(browser, file, width);
  return measures.measurePage({ runs, width }, chromium);
}

const pct = (v) => (100 * v).toFixed(1) + ' %';
const quote = (s) => JSON.stringify(String(s).length > 60 ? String(s).slice(0, 57) + '...' : String(s));

function printPage(name, m, details) {
  const f = measures.failures(m);
  console.log(`\n${name}: ${f.length ? 'misses ' + f.join(', ') : 'meets every target'}`);
  console.log(`  leaked references ${m.leaks.count}` +
    (m.leaks.count ? ' (' + m.leaks.refs.slice(0, details * 2).map(([r, n]) => `${r} ×${n}`).join(', ') + ')' : ''));
  console.log(`  words ${m.words.ratio.toFixed(4)} (engine ${m.words.engineWords}, Chromium ${m.words.chromiumWords})`);
  if (m.words.ratio < 1 && details > 0) {
    const list = (l) => l.slice(0, details * 2).map(([w, n]) => `${quote(w)} ×${n}`).join(', ') || '-';
    console.log(`    only engine: ${list(m.words.onlyEngine)}`);
    console.log(`    only Chromium: ${list(m.words.onlyChromium)}`);
  }
  console.log(`  lines ${m.lines.engine} / Chromium ${m.lines.chromium} = ${m.lines.ratio.toFixed(3)}`);
  const show = (label, list, fmt) => {
    console.log(`  ${label} ${list.length} of ${m.runs} runs`);
    for (const e of list.slice(0, details)) console.log('    ' + fmt(e));
  };
  show('overlapping the next', m.overlaps, (e) => `y ${e.y}: ${quote(e.text)} over ${quote(e.next)} by ${e.by.toFixed(1)} px`);
  show('past the right edge', m.pastEdge, (e) => `y ${e.y}: ${quote(e.text)} by ${e.by.toFixed(1)} px`);
  console.log(`  loose gaps ${m.looseGaps.length} (${pct(m.looseShare)} of neighbouring pairs)`);
  for (const e of m.looseGaps.slice(0, details)) {
    console.log(`    y ${e.y}: ${quote(e.text)} | ${quote(e.next)} ${e.gapEm.toFixed(2)} em`);
  }
}

function summaryRows(results) {
  const rows = results.map(({ name, m }) => ({
    page: name, leaks: m.leaks.count, words: m.words.ratio, lines: m.lines.ratio,
    linesText: `${m.lines.engine}/${m.lines.chromium}`, overlaps: m.overlaps.length, pastEdge: m.pastEdge.length,
    loose: m.looseShare
  }));
  console.log('\n| page | leaked refs | words | lines (engine/Chromium) | overlaps | past edge | loose gaps |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const r of rows) {
    console.log(`| ${r.page} | ${r.leaks} | ${r.words.toFixed(3)} | ${r.lines.toFixed(3)} (${r.linesText}) | ` +
      `${r.overlaps} | ${r.pastEdge} | ${pct(r.loose)} |`);
  }
  const n = rows.length;
  const mean = (k) => rows.reduce((a, r) => a + r[k], 0) / n;
  const lo = Math.min(...rows.map((r) => r.lines)), hi = Math.max(...rows.map((r) => r.lines));
  console.log(`\n${n} pages: leaks on ${rows.filter((r) => r.leaks > 0).length}; mean words ${mean('words').toFixed(3)} ` +
    `(min ${Math.min(...rows.map((r) => r.words)).toFixed(3)}); lines ${lo.toFixed(3)}–${hi.toFixed(3)} of Chromium's; ` +
    `overlaps ${rows.reduce((a, r) => a + r.overlaps, 0)}; past edge ${rows.reduce((a, r) => a + r.pastEdge, 0)}; ` +
    `loose gaps mean ${pct(mean('loose'))} (max ${pct(Math.max(...rows.map((r) => r.loose)))}); ` +
    `pages meeting every target ${results.filter(({ m }) => !measures.failures(m).length).length}`);
}

// Short names that still tell pages apart: the last two path parts.
const shortName = (file) => file.split(path.sep).slice(-2).join('/');

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (e) {
    console.error(`compare_with_chromium: ${e.message}\nusage: node tools/compare_with_chromium.js [--width W] [--build DIR] [--json FILE] [--details N] [--exact] PAGE...`);
    process.exit(2);
  }
  const render = path.join(opts.build, 'ovix-render');
  if (!fs.existsSync(render)) {
    console.error(`compare_with_chromium: no ${render} (build the target ovix-render first)`);
    process.exit(2);
  }
  const { launchBrowser } = require(path.join(root, 'tests', 'e2e', 'harness'));
  const browser = await launchBrowser();
  const results = [];
  try {
    console.log(`${opts.exact ? 'Exact' : 'Reading'} mode against Chromium at width ${opts.width}`);
    for (const file of opts.pages) {
      const name = shortName(file);
      if (!fs.existsSync(file)) { console.log(`\n${name}: missing, skipped`); continue; }
      let m;
      try {
        m = await comparePage(browser, render, file, opts.width, opts.exact);
      } catch (e) {
        console.log(`\n${name}: not measured (${String(e && e.message || e).split('\n')[0]})`);
        continue;
      }
      results.push({ name, file, m });
      printPage(name, m, opts.details);
    }
  } finally {
    await browser.close();
  }
  if (results.length) summaryRows(results);
  if (opts.json) fs.writeFileSync(opts.json, JSON.stringify(results, null, 1));
}

if (require.main === module) {
  main().catch((e) => { console.error('compare_with_chromium: ' + (e && e.stack || e)); process.exit(2); });
}

module.exports = { comparePage, parseArgs };
