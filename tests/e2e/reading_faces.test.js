// Reading mode's text widths against the browser's: canvas measureText of a run in the font the
// shell draws it with (kerning off) gives the width the engine's module computes, within half a
// pixel. The web edition serves the Latin faces as web fonts with their licence; each served font
// measures the same on its own.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { startShellServer, launchBrowser, webDir } = require('./harness');
const { FACES, cssFamily } = require('../../scripts/fonts/reading_faces');

const TOLERANCE = 0.5;
const SIZES = [13, 16, 22.5];
const LATIN = [
  'Hello world',
  'The quick brown fox jumps over the lazy dog.',
  'office fluffy waffle AVATAR Wave To', // ligature and kerning pairs
  'UTF-8 10,000 isn\u2019t V0.1.0 (x[i] = {a: 1});',
  'caf\u00e9 na\u00efve \u00c6r\u00f8sk\u00f8bing \u00a9\u00ae\u2122 \u20ac5',
  '\u201cquoted\u201d \u2014 dash\u2026 \u2022 \u00a7 \u00b6',
  'a\tb soft\u00adhyphen zero\u200bwidth', // a tab draws as a space; the rest draw nothing
  '\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u0420\u0443\u0441\u0441\u043a\u0438\u0439',
];
const CJK = [
  '\u4e2d\u6587\u6807\u70b9\uff0c\u6d4b\u8bd5\u3002\uff08\u62ec\u53f7\uff09',
  '\u300c\u5f15\u53f7\u300d\u300a\u4e66\u540d\u300b\u3001\uff1b\uff1a\uff1f\uff01',
  '\u3072\u3089\u304c\u306a \u30ab\u30bf\u30ab\u30ca \ud55c\uad6d\uc5b4',
  '\u5168\u89d2\uff21\uff22\uff23\uff11\uff12\uff13\u3000\u7a7a\u683c',
  'mixed \u4e2d\u6587 and English\uff0c\u6807\u70b9\u3002',
];

let server;
let browser;
let engine;

// The engine's width of `text` in face number `face` (the order of FACES), from the module.
function engineWidth(text, face, size) {
  const bytes = new TextEncoder().encode(text);
  const ptr = engine.ovixSR_alloc(bytes.length) >>> 0;
  new Uint8Array(engine.memory.buffer, ptr, bytes.length).set(bytes);
  try {
    return engine.ovixSR_reading_text_width(ptr, bytes.length, face, size);
  } finally {
    engine.ovixSR_free(ptr, bytes.length);
  }
}

// A page of the web edition with the shell's face rules and a canvas in the document.
async function facesPage() {
  const page = await browser.newPage();
  await page.goto(server.origin + '/testpage.html');
  await page.evaluate(async () => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'reading_faces.css';
    const loaded = new Promise((resolve, reject) => { link.onload = resolve; link.onerror = reject; });
    document.head.appendChild(link);
    await loaded;
    document.body.appendChild(document.createElement('canvas')).id = 'measure';
  });
  return page;
}

// Canvas widths of [font, text] pairs, each font loaded first.
function measure(page, runs) {
  return page.evaluate(async (list) => {
    const ctx = document.getElementById('measure').getContext('2d');
    ctx.fontKerning = 'none';
    for (const font of new Set(list.map(([f]) => f))) await document.fonts.load(font, 'a\u4e2d');
    return list.map(([font, text]) => {
      ctx.font = font;
      return ctx.measureText(text).width;
    });
  }, runs);
}

function compare(runs, widths) {
  const off = [];
  runs.forEach((r, i) => {
    if (!(Math.abs(widths[i] - r.engine) <= TOLERANCE)) off.push(`${r.label}: canvas ${widths[i]}, engine ${r.engine}`);
  });
  assert.deepEqual(off, []);
}

before(async () => {
  const bytes = fs.readFileSync(path.join(webDir(), 'ovixbrowser.wasm'));
  engine = (await WebAssembly.instantiate(bytes, { env: {} })).instance.exports;
  server = await startShellServer();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

test('canvas measures each run in the shell\'s font as the engine does', async () => {
  const page = await facesPage();
  const runs = [];
  FACES.forEach((face, n) => {
    for (const size of SIZES) {
      for (const text of LATIN.concat(CJK)) {
        runs.push({ font: `${face.weight} ${size}px ${cssFamily(face)}`, text, engine: engineWidth(text, n, size),
          label: `${face.name} ${size}px ${JSON.stringify(text)}` });
      }
    }
  });
  compare(runs, await measure(page, runs.map((r) => [r.font, r.text])));
  await page.close();
});

test('the served web fonts measure as the engine does, and their licence is served', async () => {
  const page = await facesPage();
  // Each served font loaded under a name of its own, so no installed face stands in for it.
  const loaded = await page.evaluate(async (faces) => {
    const out = [];
    for (const f of faces) {
      const face = new FontFace('Served ' + f.file, `url(fonts/${f.file}) format("woff2")`, { weight: String(f.weight) });
      document.fonts.add(face);
      out.push(await face.load().then(() => face.status, (e) => String(e)));
    }
    return out;
  }, FACES.map((f) => ({ file: f.latin.webFont, weight: f.weight })));
  assert.deepEqual(loaded, FACES.map(() => 'loaded'));

  const runs = [];
  FACES.forEach((face, n) => {
    for (const text of LATIN) {
      runs.push({ font: `${face.weight} 16px "Served ${face.latin.webFont}"`, text, engine: engineWidth(text, n, 16),
        label: `${face.latin.webFont} ${JSON.stringify(text)}` });
    }
  });
  compare(runs, await measure(page, runs.map((r) => [r.font, r.text])));

  const licence = await page.evaluate(async () => {
    const res = await fetch('fonts/LICENSE-Liberation.txt');
    return { status: res.status, type: res.headers.get('content-type'), text: await res.text() };
  });
  assert.equal(licence.status, 200);
  assert.match(licence.type, /^text\/plain/);
  assert.match(licence.text, /SIL Open Font License/);
  await page.close();
});

test('every web font the face rules name is served as WOFF2', async () => {
  const css = fs.readFileSync(path.join(webDir(), 'reading_faces.css'), 'utf8');
  const urls = [...css.matchAll(/url\("([^"]+)"\) format\("woff2"\)/g)].map((m) => m[1]);
  assert.equal(urls.length, FACES.length);
  const page = await facesPage();
  const answers = await page.evaluate(async (list) => Promise.all(list.map(async (u) => {
    const res = await fetch(u);
    const head = new Uint8Array(await res.arrayBuffer()).slice(0, 4);
    return [res.status, res.headers.get('content-type'), String.fromCharCode(...head)];
  })), urls);
  assert.deepEqual(answers, urls.map(() => [200, 'font/woff2', 'wOF2']));
  await page.close();
});
