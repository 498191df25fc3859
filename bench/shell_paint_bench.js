#!/usr/bin/env node
// Shell painting speed in headless Chromium, against the web edition. Measures, each from pressing
// Enter in the address bar to the first painted frame:
//   1. a local 1 MB page (scrolled afterwards: time spent in the page box's scroll handling);
//   2. a page shaped like a book's single-page print version (about 1.9 MB of HTML, some 340,000
//      text runs, 1,300 links, a few images), with the main thread's long tasks during the load
//      and the frame intervals while scrolling it;
//   3. a 98 KB page;
//   4. a 30 MB binary file served without a type, until its error page is painted, with the
//      page's script heap afterwards;
//   5. a 4 MB page of the same shape as 2;
//   6. first, the print-shaped page and a 90 KB chapter each typed into a fresh tab of the shell
//      (the shell just booted, its start page painted), against Chromium loading the same page
//      itself in another tab of the same run: its first contentful paint, from the navigation's
//      start. Runs alternate which of the two goes first; scroll bars take room here, as on a
//      desktop.
// Pages 2 and 5 come from another origin that sends no cross-origin headers, so they reach the
// shell through the web edition's page proxy, as real sites do. For them the main thread's long
// tasks are listed from Enter until the page is painted and the renders are idle, each with the
// shell functions a CPU profile found running in it.
// Prints the figures; exits 0 either way (a measurement, not a test).
//   node bench/shell_paint_bench.js            (web edition from OVIX_WEB_DIR, else build/web)
//   node bench/shell_paint_bench.js --stalls   (only the long tasks of pages 2 and 5)
//   node bench/shell_paint_bench.js --first    (only 6)
'use strict';
const fs = require('fs');
const path = require('path');
const e2e = path.join(__dirname, '..', 'tests', 'e2e');
const { startStandin, solidPng } = require(path.join(e2e, 'standin'));
const { startShellServer, launchBrowser, webDir } = require(path.join(e2e, 'harness'));
const { bigPage, printPage } = require('./page_shapes');

// 30 MB of bytes with a NUL early on, without a Content-Type.
function binaryAnswer(req, res) {
  res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Length': String(30 * 1024 * 1024) });
  const chunk = Buffer.alloc(1024 * 1024, 7);
  chunk[10] = 0;
  let sent = 0;
  const more = () => {
    while (sent < 30 && !res.destroyed) {
      sent++;
      if (!res.write(chunk)) { res.once('drain', more); return; }
    }
    res.end();
  };
  res.on('error', () => {});
  more();
}

// The shell's bundle: which module each line of app.js came from (esbuild writes "// src/x.js").
function moduleLines(appJs) {
  const starts = [];
  appJs.split('\n').forEach((line, i) => {
    const m = /^\s*\/\/ src\/([\w./]+\.js)$/.exec(line);
    if (m) starts.push({ line: i, name: m[1] });
  });
  return (line) => {
    let name = 'app.js';
    for (const s of starts) { if (s.line > line) break; name = s.name; }
    return name;
  };
}

// The page's main-thread tasks over `ms` in a trace, in order: { ts, dur, tdur (the thread's CPU
// time), what (the longest events directly inside) }, times in ms but ts in the trace's µs. The
// first task that handles the Enter key starts the list.
function tracedTasks(trace, ms) {
  const events = trace.traceEvents || trace;
  const names = events.filter((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain');
  // The shell's renderer is the one whose main thread ran the key's event.
  const key = events.find((e) => e.name === 'EventDispatch' && e.args && e.args.data && e.args.data.type === 'keydown');
  const main = names.find((n) => key && n.pid === key.pid && n.tid === key.tid) || names[0];
  if (!main) return [];
  const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
  const tasks = mine.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && (!key || e.ts + e.dur >= key.ts));
  return tasks.filter((t) => t.dur >= ms * 1000).map((t) => {
    const inside = mine.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur && e.dur >= 2000 &&
      e.name !== 'ThreadControllerImpl::RunTask');
    const what = [];
    for (const e of inside.sort((x, y) => y.dur - x.dur)) {
      const d = e.args && e.args.data;
      const name = e.name === 'FunctionCall' && d && d.functionName ? d.functionName + '()' : e.name;
      if (!what.some((w) => w.name === name)) what.push({ name, ms: e.dur / 1000 });
      if (what.length === 3) break;
    }
    return { ts: t.ts, start: (t.ts - (key ? key.ts : t.ts)) / 1000, dur: t.dur / 1000, tdur: (t.tdur || 0) / 1000, what };
  });
}

// Per task, the functions the profile sampled in it: self time by the innermost shell function
// (or by the engine's frame when no shell function was on the stack). The profile's clock is the
// trace's.
function attribute(profile, tasks, moduleOf) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const labelCache = new Map();
  const label = (id) => {
    if (labelCache.has(id)) return labelCache.get(id);
    let out = null;
    for (let at = id; at !== undefined && !out; at = parent.get(at)) {
      const f = nodes.get(at).callFrame;
      if (/\/app\.js$/.test(f.url)) out = (f.functionName || '(anonymous)') + ' [' + moduleOf(f.lineNumber) + ']';
    }
    if (!out) {
      const f = nodes.get(id).callFrame;
      out = f.functionName || f.url || '?';
    }
    labelCache.set(id, out);
    return out;
  };
  let t = profile.startTime;
  const samples = profile.samples.map((id, k) => { t += profile.timeDeltas[k]; return { id, at: t }; });
  return tasks.map((task) => {
    const by = new Map();
    for (let k = 0; k + 1 < samples.length; k++) {
      const s = samples[k];
      if (s.at < task.ts || s.at > task.ts + task.dur * 1000) continue;
      const name = label(s.id);
      by.set(name, (by.get(name) || 0) + (samples[k + 1].at - s.at) / 1000);
    }
    const top = [...by.entries()].filter(([n]) => n !== '(idle)').sort((a, b) => b[1] - a[1]).slice(0, 4);
    return { ...task, top };
  });
}

const stats = (xs) => {
  if (!xs.length) return 'none';
  const s = [...xs].sort((a, b) => a - b);
  const q = (f) => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return `median ${q(0.5).toFixed(1)} ms, p95 ${q(0.95).toFixed(1)} ms, max ${s[s.length - 1].toFixed(1)} ms (n=${s.length})`;
};

// Records, in every page of the context, the Enter key's time, each picture's frame after it
// (the first and the whole page's) and the long tasks.
function benchProbe() {
  window.__bench = { enter: 0, frames: [], wholeFrames: [], scrolls: [], scrollStart: 0, longtasks: [] };
  document.addEventListener('keydown', (e) => { if (e.key === 'Enter') window.__bench.enter = performance.now(); }, true);
  document.addEventListener('ovix-painted', (e) => {
    const t0 = window.__bench.enter;
    if (!t0) return;
    const whole = !e.detail || e.detail.whole !== false;
    if (whole) window.__bench.enter = 0;
    // The frame that carries the picture is produced right after this animation frame.
    requestAnimationFrame(() => setTimeout(() => {
      const t = performance.now() - t0;
      window.__bench.frames.push(t);
      if (whole) window.__bench.wholeFrames.push(t);
    }, 0));
  });
  // Capture on the document runs before the page box's own scroll handler.
  document.addEventListener('scroll', () => { window.__bench.scrollStart = performance.now(); }, true);
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__bench.longtasks.push({ start: e.startTime, duration: e.duration });
    }).observe({ entryTypes: ['longtask'] });
  } catch (_) { /* no long task timing */ }
}

// The page at `url` typed into a fresh tab of the shell, against Chromium loading it in a tab of
// its own, `runs` times: the shell's Enter to first frame and to the whole page's frame, and
// Chromium's first contentful paint.
async function firstFrames(context, shellOrigin, url, runs) {
  const out = { shell: [], whole: [], chromium: [] };
  async function viaShell() {
    const page = await context.newPage();
    await page.goto(shellOrigin + '/');
    await page.waitForFunction(() => +(document.getElementById('view').dataset.paintSeq || 0) > 0);
    await page.fill('#addr-input', url);
    await page.press('#addr-input', 'Enter');
    await page.waitForFunction(() => window.__bench.wholeFrames.length > 0, null, { timeout: 120000 });
    const r = await page.evaluate(() => ({ first: window.__bench.frames[0], whole: window.__bench.wholeFrames[0] }));
    out.shell.push(r.first);
    out.whole.push(r.whole);
    await page.close();
  }
  async function viaChromium() {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    const fcp = await page.evaluate(() => new Promise((resolve) => {
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') resolve(e.startTime);
      }).observe({ type: 'paint', buffered: true });
    }));
    out.chromium.push(fcp);
    await page.close();
  }
  for (let i = 0; i < runs; i++) {
    if (i % 2 === 0) { await viaShell(); await viaChromium(); } else { await viaChromium(); await viaShell(); }
  }
  return out;
}

function reportFirstFrames(name, r) {
  const med = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
  const ms = (xs) => xs.map((x) => x.toFixed(0)).join(', ') + ' ms';
  console.log(`${name}, fresh tab:`);
  console.log(`  shell, Enter to first painted frame: ${ms(r.shell)} (median ${med(r.shell).toFixed(0)} ms)`);
  console.log(`  shell, Enter to the whole page's frame: ${ms(r.whole)} (median ${med(r.whole).toFixed(0)} ms)`);
  console.log(`  Chromium's own first contentful paint: ${ms(r.chromium)} (median ${med(r.chromium).toFixed(0)} ms)`);
  const ratios = r.shell.map((x, i) => x / r.chromium[i]);
  console.log(`  ratio shell / Chromium per run: ${ratios.map((x) => x.toFixed(2)).join(', ')} (target <= 1)`);
}

async function main() {
  const onlyFirst = process.argv.includes('--first');
  const html = bigPage(1024 * 1024);
  const print = printPage(1.9 * 1024 * 1024, 1300, 6);
  const small = bigPage(98 * 1024);
  const huge = printPage(4 * 1024 * 1024, 2700, 12);
  const chapter = printPage(90 * 1024, 60, 1);
  const standin = await startStandin({
    pages: {
      '/big.html': html, '/plain/print.html': print, '/small.html': small, '/binary': binaryAnswer,
      '/plain/huge.html': huge, '/print.html': print, '/chapter.html': chapter,
      '/img/figure.png': { type: 'image/png', body: solidPng(64, 24, [90, 140, 200]) }
    }
  });
  const shell = await startShellServer(webDir());
  // Fresh tabs of the shell against Chromium's own first paint of the same pages.
  async function compareFirstFrames() {
    // Scroll bars that take room, as a desktop browser shows them.
    const visible = await launchBrowser({ ignoreDefaultArgs: ['--hide-scrollbars'] });
    const fresh = await visible.newContext({ viewport: { width: 1280, height: 820 } });
    await fresh.addInitScript(benchProbe);
    const printFirst = await firstFrames(fresh, shell.origin, standin.origin + '/print.html', 4);
    const chapterFirst = await firstFrames(fresh, shell.origin, standin.origin + '/chapter.html', 4);
    await visible.close();
    reportFirstFrames(`print-shaped page (${(Buffer.byteLength(print) / 1048576).toFixed(2)} MB)`, printFirst);
    reportFirstFrames(`chapter (${(Buffer.byteLength(chapter) / 1024).toFixed(0)} KB)`, chapterFirst);
  }

  const browser = await launchBrowser();
  try {
    const stallsOnly = process.argv.includes('--stalls');
    if (!stallsOnly) await compareFirstFrames();
    if (onlyFirst) return;

    const context = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    const page = await context.newPage();
    await page.addInitScript(benchProbe);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
    const moduleOf = moduleLines(fs.readFileSync(path.join(webDir(), 'app.js'), 'utf8'));
    await page.goto(shell.origin + '/');
    await page.waitForFunction(() => +(document.getElementById('view').dataset.paintSeq || 0) > 0);

    // Loads `url` `runs` times; returns the Enter-to-frame times and the long tasks of each load.
    // With `profiled`, waits on until the renders are idle and the page had a second to settle,
    // and lists each long task of the page's thread from Enter, from a trace (its wall time and
    // the thread's own CPU time in it, which a shared machine does not stretch) with the shell
    // functions a CPU profile sampled in it (both on the same clock).
    // The load's first and whole frames and its longest task since `enter`, added to `out`.
    async function recordLoad(out, enter) {
      const r = await page.evaluate((since) => ({
        frame: window.__bench.frames[0],
        whole: window.__bench.wholeFrames[0],
        tasks: window.__bench.longtasks.filter((t) => t.start + t.duration >= since).map((t) => t.duration)
      }), enter);
      out.frames.push(r.frame);
      out.whole.push(r.whole);
      out.longest.push(r.tasks.length ? Math.max(...r.tasks) : 0);
    }

    async function load(url, runs, profiled) {
      const out = { frames: [], whole: [], longest: [], cpu: [], tasks: [] };
      for (let i = 0; i < runs; i++) {
        await page.evaluate(() => { window.__bench.frames = []; window.__bench.wholeFrames = []; window.__bench.longtasks = []; });
        await page.fill('#addr-input', url);
        if (profiled) {
          await browser.startTracing(page, { categories: ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline'] });
          await cdp.send('Profiler.start');
        }
        const enter = await page.evaluate(() => performance.now());
        await page.press('#addr-input', 'Enter');
        let painted = true;
        try {
          await page.waitForFunction(() => window.__bench.wholeFrames.length > 0, null, { timeout: 120000 });
        } catch (_) {
          out.frames.push(Infinity); // never painted within two minutes
          painted = false;
        }
        if (profiled) {
          if (painted) {
            await page.waitForFunction(() => window.__ovixRendersIdle(), null, { timeout: 120000 }).catch(() => {});
            await page.waitForTimeout(1000);
          }
          const { profile } = await cdp.send('Profiler.stop');
          const trace = JSON.parse((await browser.stopTracing()).toString());
          if (!painted) continue;
          const tasks = tracedTasks(trace, 50);
          out.tasks.push(attribute(profile, tasks, moduleOf));
          out.cpu.push(tasks.length ? Math.max(...tasks.map((t) => t.tdur)) : 0);
          // The long task observer's view of the same stretch, Enter to idle.
          await recordLoad(out, enter);
          continue;
        }
        await page.waitForTimeout(100);
        await recordLoad(out, enter);
      }
      return out;
    }

    const taskReport = (runs) => runs.tasks.map((list, k) => `    load ${k + 1}: ` + (list.length
      ? list.map((x) => `\n      ${x.dur.toFixed(0)} ms (CPU ${x.tdur.toFixed(0)} ms) at +${x.start.toFixed(0)} ms: ` +
        x.what.map((w) => `${w.name} ${w.ms.toFixed(0)}`).join(', ') + ' | ' +
        x.top.map(([n, ms]) => `${n} ${ms.toFixed(0)}`).join(', ')).join('')
      : 'none over 50 ms')).join('\n');
    const longest = (runs) => runs.longest.map((x, k) => `${x.toFixed(0)} ms (CPU ${runs.cpu[k].toFixed(0)} ms)`).join(', ');

    if (stallsOnly) {
      const mb = (s) => (Buffer.byteLength(s) / 1048576).toFixed(2);
      for (const [name, url, text] of [['print-shaped page', '/plain/print.html', print], ['4 MB print-shaped page', '/plain/huge.html', huge]]) {
        const runs = await load(standin.origin + url, 3, true);
        console.log(`${name} (${mb(text)} MB): Enter to first painted frame: ${stats(runs.frames)}`);
        console.log(`  longest main-thread task per load, Enter to painted and idle: ${longest(runs)}  (target < 50 ms)`);
        console.log(taskReport(runs));
      }
      return;
    }
    const big = await load(standin.origin + '/big.html', 5);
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

    const printRuns = await load(standin.origin + '/plain/print.html', 3, true);
    const printHeight = await page.evaluate(() => document.getElementById('hitlayer').offsetHeight);
    const hitElements = await page.evaluate(() => document.querySelectorAll('.hit').length);
    // Frame intervals while the wheel scrolls the print page.
    await page.evaluate(() => {
      const b = window.__bench;
      b.frameGaps = [];
      let last = 0;
      const tick = (t) => { if (last) b.frameGaps.push(t - last); last = t; if (!b.stopFrames) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    for (let i = 0; i < 200; i++) {
      await page.mouse.wheel(0, 400);
      await page.waitForTimeout(8);
    }
    const frameGaps = await page.evaluate(() => { window.__bench.stopFrames = true; return window.__bench.frameGaps; });

    const smallRuns = await load(standin.origin + '/small.html', 5);
    const binary = await load(standin.origin + '/binary', 1);
    const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
    const binaryTitle = await page.textContent('.tab.active .tab-title');
    const hugeRuns = await load(standin.origin + '/plain/huge.html', 3, true);

    const mb = (s) => (Buffer.byteLength(s) / 1048576).toFixed(2);
    console.log(`1 MB page: ${mb(html)} MB of HTML, ${pageHeight} px tall`);
    console.log(`  Enter to first painted frame: ${stats(big.frames)}  (target 1000 ms)`);
    console.log(`  scroll repaint: ${stats(scrolls)}  (target 16 ms)`);
    console.log(`print-shaped page: ${mb(print)} MB of HTML, ${printHeight} px tall, ${hitElements} link elements in the DOM`);
    console.log(`  Enter to first painted frame: ${stats(printRuns.frames)}  (target 1500 ms)`);
    console.log(`  Enter to the whole page's frame: ${stats(printRuns.whole)}`);
    console.log(`  longest main-thread task per load, Enter to painted and idle: ${longest(printRuns)}  (target < 50 ms)`);
    console.log(taskReport(printRuns));
    console.log(`  frame interval while scrolling: ${stats(frameGaps)}  (target p95 20 ms)`);
    console.log(`98 KB page: Enter to first painted frame: ${stats(smallRuns.frames)}  (target 300 ms)`);
    console.log(`4 MB print-shaped page (${mb(huge)} MB): Enter to first painted frame: ${stats(hugeRuns.frames)}`);
    console.log(`  longest main-thread task per load, Enter to painted and idle: ${longest(hugeRuns)}  (target < 50 ms)`);
    console.log(taskReport(hugeRuns));
    console.log(`30 MB binary: error page "${binaryTitle}" after ${binary.frames[0].toFixed(0)} ms (target 2000 ms), page script heap ${(heap / 1048576).toFixed(0)} MB`);
  } finally {
    await browser.close();
    shell.stop();
    await standin.close();
  }
}

if (require.main === module) main().catch((e) => { console.error(e); process.exit(1); });
module.exports = { bigPage, printPage };
