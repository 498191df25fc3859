#!/usr/bin/env node
// Tab switches in headless Chromium, against the web edition: the print-shaped page (about 1.9 MB
// of HTML) in one tab and a 98 KB page in another, then back and forth between them. Each switch
// is timed from the click on the tab to the first painted frame, with the engine calls it made
// (view.dataset.renders) and the main thread's longest task meanwhile.
// Prints the figures; exits 0 either way (a measurement, not a test).
//   node bench/tab_switch_bench.js            (web edition from OVIX_WEB_DIR, else build/web)
'use strict';
const path = require('path');
const e2e = path.join(__dirname, '..', 'tests', 'e2e');
const { startStandin, solidPng } = require(path.join(e2e, 'standin'));
const { startShellServer, launchBrowser, webDir } = require(path.join(e2e, 'harness'));
const { bigPage, printPage } = require('./shell_paint_bench.js');

const SWITCHES = 5;

// Clicks the tab at `index`; resolves with [ms to the first painted frame, engine calls, longest
// task in ms] once the shell has no render left to do.
const SWITCH = async (index) => {
  const view = document.getElementById('view');
  const calls = +(view.dataset.renders || 0);
  const tasks = [];
  let observer = null;
  try {
    observer = new PerformanceObserver((list) => { for (const e of list.getEntries()) tasks.push(e.duration); });
    observer.observe({ entryTypes: ['longtask'] });
  } catch (_) { /* no long task timing */ }
  const t0 = performance.now();
  const painted = new Promise((resolve) => {
    document.addEventListener('ovix-painted', () => requestAnimationFrame(() => setTimeout(resolve, 0)), { once: true });
  });
  document.querySelectorAll('#tabs .tab')[index].click();
  await painted;
  const ms = performance.now() - t0;
  while (!window.__ovixRendersIdle()) await new Promise((r) => setTimeout(r, 20));
  await new Promise((r) => setTimeout(r, 100)); // the long task entries of the switch come in
  if (observer) observer.disconnect();
  return [ms, +(view.dataset.renders || 0) - calls, tasks.length ? Math.max(...tasks) : 0];
};

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `median ${s[Math.floor(s.length / 2)].toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;
};

async function main() {
  const standin = await startStandin({
    pages: {
      '/print.html': printPage(1.9 * 1024 * 1024, 1300, 6), '/small.html': bigPage(98 * 1024),
      '/img/figure.png': { type: 'image/png', body: solidPng(64, 24, [90, 140, 200]) }
    }
  });
  const shell = await startShellServer(webDir());
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    await page.goto(shell.origin + '/');
    await page.waitForFunction(() => +(document.getElementById('view').dataset.paintSeq || 0) > 0);
    const idle = () => page.waitForFunction(() => window.__ovixRendersIdle && window.__ovixRendersIdle(), null, { timeout: 300000 });
    const load = async (url) => {
      const seq = await page.evaluate(() => +(document.getElementById('view').dataset.paintSeq || 0));
      await page.fill('#addr-input', url);
      await page.press('#addr-input', 'Enter');
      await page.waitForFunction((n) => +(document.getElementById('view').dataset.paintSeq || 0) > n, seq, { timeout: 300000 });
      await idle();
    };
    await load(standin.origin + '/print.html');
    await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 40000; });
    await page.click('#btn-newtab');
    await idle();
    await load(standin.origin + '/small.html');
    const back = { ms: [], calls: [], longest: [] };
    const away = { ms: [], calls: [] };
    for (let i = 0; i < SWITCHES; i++) {
      const [ms, calls, longest] = await page.evaluate(SWITCH, 0);
      back.ms.push(ms);
      back.calls.push(calls);
      back.longest.push(longest);
      const [ms2, calls2] = await page.evaluate(SWITCH, 1);
      away.ms.push(ms2);
      away.calls.push(calls2);
    }
    console.log('tab switch back to the print-shaped page: ' + stats(back.ms) + ', engine calls ' + back.calls.join(', ') +
      ', longest main-thread task ' + back.longest.map((x) => x.toFixed(0)).join(', ') + ' ms  (target 100 ms)');
    console.log('tab switch to the 98 KB page: ' + stats(away.ms) + ', engine calls ' + away.calls.join(', '));
  } finally {
    await browser.close();
    shell.stop();
    await standin.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
