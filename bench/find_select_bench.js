#!/usr/bin/env node
// Find and select-all on a huge page in headless Chromium, against the web edition: the
// print-shaped page of shell_paint_bench.js (some 340,000 text runs). Measures, each from the key
// to the frame after it, Ctrl+A (three seconds after the page is shown) and every keystroke of a
// find typed one character at a time, and the page's script heap afterwards.
// Prints the figures; exits 0 either way (a measurement, not a test).
//   node bench/find_select_bench.js            (web edition from OVIX_WEB_DIR, else build/web)
'use strict';
const path = require('path');
const e2e = path.join(__dirname, '..', 'tests', 'e2e');
const { startStandin } = require(path.join(e2e, 'standin'));
const { startShellServer, launchBrowser, webDir } = require(path.join(e2e, 'harness'));
const { printPage } = require('./shell_paint_bench');

const QUERY = 'the compiler';

// Time from dispatching a key (a keydown on the document, or an input event after typing into the
// find box) to the next frame, and the page's longest task in between.
function keyToFrame(page, what) {
  return page.evaluate((w) => new Promise((resolve) => {
    const t0 = performance.now();
    if (w.type === 'key') {
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: w.key, ctrlKey: !!w.ctrl, bubbles: true, cancelable: true }));
    } else {
      const input = document.getElementById('find-input');
      input.value = w.value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    }
    const sync = performance.now() - t0;
    requestAnimationFrame(() => setTimeout(() => resolve({ sync, frame: performance.now() - t0 }), 0));
  }), what);
}

async function main() {
  const html = printPage(1.9 * 1024 * 1024, 1300, 0);
  const standin = await startStandin({ pages: { '/print.html': html } });
  const shell = await startShellServer(webDir());
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    await page.goto(shell.origin + '/');
    await page.waitForFunction(() => +(document.getElementById('view').dataset.paintSeq || 0) > 0);
    const seq = await page.evaluate(() => +document.getElementById('view').dataset.paintSeq);
    await page.fill('#addr-input', standin.origin + '/print.html');
    await page.press('#addr-input', 'Enter');
    await page.waitForFunction((n) => +(document.getElementById('view').dataset.paintSeq || 0) > n, seq, { timeout: 120000 });
    // A reader takes a moment before the first key; the shell makes the page's text model then.
    await page.waitForTimeout(3000);
    await page.evaluate(() => document.activeElement.blur());

    const selectAll = await keyToFrame(page, { type: 'key', key: 'a', ctrl: true });
    const selectAgain = await keyToFrame(page, { type: 'key', key: 'a', ctrl: true });
    await page.keyboard.press('Control+f');
    const keys = [];
    for (let n = 1; n <= QUERY.length; n++) keys.push(await keyToFrame(page, { type: 'input', value: QUERY.slice(0, n) }));
    await page.waitForTimeout(1000);
    const count = await page.textContent('#find-count');
    const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));

    const ms = (x) => x.frame.toFixed(0) + ' ms';
    console.log(`print-shaped page: ${(Buffer.byteLength(html) / 1048576).toFixed(2)} MB of HTML`);
    console.log(`  Ctrl+A to frame: first ${ms(selectAll)}, again ${ms(selectAgain)}  (target 100 ms)`);
    console.log(`  find, each keystroke of "${QUERY}" to frame: ${keys.map(ms).join(', ')}  (target 100 ms)`);
    console.log(`  find count shown: ${count}; page script heap ${(heap / 1048576).toFixed(0)} MB`);
  } finally {
    await browser.close();
    shell.stop();
    await standin.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
