// The page proxy as headless Chromium reaches it: the shell's own page may use it; a page of
// another origin cannot make it fetch anything, with any kind of request it can send blind,
// nor frame the shell.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { listen, repoRoot, startServer, webDir } from './helpers.mjs';

const CHROMIUM = process.env.OVIX_CHROMIUM || '/usr/bin/chromium';

let chromium = null;
try {
  ({ chromium } = createRequire(path.join(repoRoot, 'tests', 'e2e', 'package.json'))('playwright-core'));
} catch (err) {
  // Without the end-to-end suite's packages there is nothing to drive.
}
const skip = chromium === null || !fs.existsSync(CHROMIUM) ? 'needs playwright-core and chromium' : false;

let scratch;
let server;
let target;
let foreign;
let browser;
let hits = 0;

before(async () => {
  if (skip) return;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-proxy-browser-'));
  fs.copyFileSync(path.join(webDir, 'serve.js'), path.join(scratch, 'serve.js'));
  fs.writeFileSync(path.join(scratch, 'index.html'), '<!doctype html><title>shell</title>');
  fs.writeFileSync(path.join(scratch, 'served_files.txt'), 'index.html\n');
  server = await startServer(scratch);
  target = await listen((req, res) => {
    hits += 1;
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<p>target</p>');
  });
  foreign = await listen((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<!doctype html><title>another site</title>');
  });
  browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox', '--disable-gpu'] });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  for (const s of [target, foreign]) if (s) await new Promise((done) => s.close(done));
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const shellOrigin = () => `http://127.0.0.1:${server.port}`;
const proxyAddress = () =>
  `${shellOrigin()}/corsproxy.php?u=${encodeURIComponent(`http://127.0.0.1:${target.address().port}/page`)}`;

test('the shell page fetches through its proxy', { skip }, async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`${shellOrigin()}/index.html`);
    const before = hits;
    const answer = await page.evaluate(async (address) => {
      const token = await (await fetch('/proxy-token')).text();
      const local = new URL(address).pathname + new URL(address).search;
      const res = await fetch(local, { headers: { 'X-OvixSR-Token': token } });
      return { status: res.status, text: await res.text(), type: res.headers.get('X-OvixSR-Content-Type') };
    }, proxyAddress());
    assert.deepEqual(answer, { status: 200, text: '<p>target</p>', type: 'text/html' });
    assert.equal(hits, before + 1);
  } finally {
    await page.close();
  }
});

test('the shell page\'s own images, frames and tokenless fetches get nothing fetched', { skip }, async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`${shellOrigin()}/index.html`);
    const before = hits;
    const statuses = await page.evaluate(async (address) => {
      const settle = (start) => new Promise((done) => { start(done); setTimeout(done, 2000); });
      await settle((done) => { const img = new Image(); img.onload = img.onerror = done; img.src = address; });
      await settle((done) => {
        const frame = document.createElement('iframe');
        frame.onload = done;
        frame.src = address;
        document.body.append(frame);
      });
      const plain = await fetch(address);
      return [plain.status, plain.headers.get('X-OvixSR-Error')];
    }, proxyAddress());
    assert.deepEqual(statuses, [403, 'forbidden']);
    assert.equal(hits, before, 'the proxy fetched for an image, a frame or a fetch without the token');
  } finally {
    await page.close();
  }
});

test('a page of another origin gets nothing fetched, and cannot frame the shell', { skip }, async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`http://localhost:${foreign.address().port}/`);
    const before = hits;
    await page.evaluate(async ({ address, shell }) => {
      const settle = (start) => new Promise((done) => { start(done); setTimeout(done, 2000); });
      await fetch(address, { mode: 'no-cors' }).catch(() => {});
      await fetch(address, { mode: 'no-cors', method: 'POST', body: 'a=1', headers: { 'Content-Type': 'application/x-www-form-urlencoded' } }).catch(() => {});
      await settle((done) => {
        // A form posted blind, as a login would be.
        const sink = document.createElement('iframe');
        sink.name = 'post-sink';
        sink.onload = done;
        const form = document.createElement('form');
        form.method = 'post';
        form.action = address;
        form.target = 'post-sink';
        const field = document.createElement('input');
        field.name = 'user';
        field.value = 'ann';
        form.append(field);
        document.body.append(sink, form);
        form.submit();
      });
      await settle((done) => { const img = new Image(); img.onload = img.onerror = done; img.src = address; });
      await settle((done) => {
        const s = document.createElement('script');
        s.onload = s.onerror = done;
        s.src = address;
        document.head.append(s);
      });
      await settle((done) => {
        const sink = document.createElement('iframe');
        sink.name = 'sink';
        sink.onload = done;
        const form = document.createElement('form');
        form.action = address.slice(0, address.indexOf('?'));
        form.target = 'sink';
        const field = document.createElement('input');
        field.name = 'u';
        field.value = new URL(address).searchParams.get('u');
        form.append(field);
        document.body.append(sink, form);
        form.submit();
      });
      await settle((done) => {
        const frame = document.createElement('iframe');
        frame.name = 'shell';
        frame.onload = done;
        frame.src = shell + '/index.html';
        document.body.append(frame);
      });
    }, { address: proxyAddress(), shell: shellOrigin() });
    assert.equal(hits, before, 'the proxy fetched for another origin');
    // The frame's name can reach Playwright a moment after the frame's load event.
    let framed = page.frame({ name: 'shell' });
    for (let tries = 0; !framed && tries < 50; ++tries) {
      await new Promise((done) => setTimeout(done, 100));
      framed = page.frame({ name: 'shell' });
    }
    assert.ok(framed);
    assert.notEqual(await framed.evaluate(() => document.title).catch(() => ''), 'shell', 'the shell page loaded in a frame');
  } finally {
    await page.close();
  }
});
