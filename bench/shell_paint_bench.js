#!/usr/bin/env node
// Shell painting speed in headless Chromium, against the web edition:
//   1. from pressing Enter in the address bar to the first painted frame, for a local 1 MB page;
//   2. the repaint done while scrolling that page (time spent in the page box's scroll handling).
// Targets: 1000 ms and 16 ms. Prints the figures; exits 0 either way (a measurement, not a test).
//   node bench/shell_paint_bench.js            (web edition from OVIX_WEB_DIR, else build/web)
'use strict';
const path = require('path');
const e2e = path.join(__dirname, '..', 'tests', 'e2e');
const { startStandin } = require(path.join(e2e, 'standin'));
const { startShellServer, launchBrowser, webDir } = require(path.join(e2e, 'harness'));

function bigPage(bytes) {
  const words = ['澄屿', 'browser', 'canvas', 'layout', '内核', 'paint', 'scroll', 'speed', '网页', 'text'];
  const parts = ['<!DOCTYPE html><html><head><meta charset="utf-8"><title>Big</title></head><body>'];
  let size = parts[0].length;
  for (let i = 0; size < bytes; i++) {
    let p = `<h2>Section ${i}</h2><p>`;
    for (let k = 0; k < 60; k++) p += words[(i * 7 + k) % words.length] + ' ';
    p += `<a href="#s${i}">link ${i}</a> <b>bold</b> <span style="color:#dc2626">red</span></p>`;
    if (i % 10 === 0) p += `<div style="background:#eef2ff;border:1px solid #c7d2fe;border-radius:8px;padding:8px">box ${i}</div>`;
    parts.push(p);
    size += Buffer.byteLength(p);
  }
  parts.push('</body></html>');
  return parts.join('');
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const q = (f) => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return `median ${q(0.5).toFixed(1)} ms, p95 ${q(0.95).toFixed(1)} ms, max ${s[s.length - 1].toFixed(1)} ms (n=${s.length})`;
};

(async () => {
  const html = bigPage(1024 * 1024);
  const standin = await startStandin({ pages: { '/big.html': html } });
  const shell = await startShellServer(webDir());
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.__bench = { enter: 0, frames: [], scrolls: [], scrollStart: 0 };
      document.addEventListener('keydown', (e) => { if (e.key === 'Enter') window.__bench.enter = performance.now(); }, true);
      document.addEventListener('ovix-painted', () => {
        const t0 = window.__bench.enter;
        if (!t0) return;
        window.__bench.enter = 0;
        // The frame that carries the picture is produced right after this animation frame.
        requestAnimationFrame(() => setTimeout(() => window.__bench.frames.push(performance.now() - t0), 0));
      });
      // Capture on the document runs before the page box's own scroll handler.
      document.addEventListener('scroll', () => { window.__bench.scrollStart = performance.now(); }, true);
    });
    await page.goto(shell.origin + '/');
    await page.waitForFunction(() => +(document.getElementById('view').dataset.paintSeq || 0) > 0);

    const url = standin.origin + '/big.html';
    const runs = 5;
    for (let i = 0; i < runs; i++) {
      await page.fill('#addr-input', url);
      await page.press('#addr-input', 'Enter');
      await page.waitForFunction((n) => window.__bench.frames.length > n, i, { timeout: 60000 });
    }
    const frames = await page.evaluate(() => window.__bench.frames);
    const pageHeight = await page.evaluate(() => document.getElementById('hitlayer').offsetHeight);

    await page.evaluate(() => {
      const box = document.getElementById('pagebox');
      box.addEventListener('scroll', () => window.__bench.scrolls.push(performance.now() - window.__bench.scrollStart));
    });
    await page.mouse.move(640, 500);
    for (let i = 0; i < 300; i++) {
      await page.mouse.wheel(0, 240);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    }
    const scrolls = await page.evaluate(() => window.__bench.scrolls);

    console.log(`page: ${(Buffer.byteLength(html) / 1048576).toFixed(2)} MB of HTML, ${pageHeight} px tall`);
    console.log(`Enter to first painted frame: ${stats(frames)}  (target 1000 ms)`);
    console.log(`scroll repaint: ${stats(scrolls)}  (target 16 ms)`);
  } finally {
    await browser.close();
    shell.stop();
    await standin.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
