import { failures } from './failures.js';
import { fragments } from './fragments.js';
import { htmlPrefix } from './html_prefix.js';
import { imageReflow } from './image_reflow.js';
import { picture } from './picture.js';
import { resultScan } from './result_scan.js';
import { scrollAnchor } from './scroll_anchor.js';
import { pageZoom } from './zoom.js';

// One render of an entry: the engine call of the edition, the picture built from its result, then
// painted and the hit layer rebuilt. Only the latest render of the shell is shown; an older
// result is dropped, and an older request still waiting is never started.
//
// Where a worker can run, the engine work happens there (the web edition's module, or fetching and
// reading the desktop program's result) and the page's thread receives the finished compact
// picture; otherwise the same steps run here.
// The page is laid out at the page box's width divided by its display scale (the font setting
// times the site's zoom) and painted scaled by it, so larger text takes more lines.
//
// A module render in the web edition's worker cannot be interrupted: when a newer request comes,
// or when it runs past the time limit, the worker is terminated and a fresh one takes the next
// render, from the module this page compiled once.
// deps: host, store, painter, hitLayer, zoom (levelFor, show), setStatus, pagebox, view, isOpen(tab),
// narrowed() to lay the page out again once the scroll bar took its width, renderLimitMs (how long
// a render in the worker may run), wholePixelAdvances() whether this web view's canvas places
// glyphs on whole pixels (the engine then rounds each advance as it measures), laidOut(entry,
// title) told the title the engine read from each painted entry's page (optional), formOverlay
// (show(pic, entry): the page's form controls over the painting; optional), tabSwitch (keptFor,
// shown: the pictures tabs last showed, shown again without a render; optional).
//
// A long page opening at its top is first laid out from the start of its HTML (cut before a block's
// start tag), painted, then laid out whole and painted again over it: the first screen comes sooner
// and the rows it showed stay where they are, as does the scroll position.
//
// Pages are laid out in the engine's reading mode: text set as browsers set it, measured with
// the faces the painter draws each run in. An entry's `images` (src as written -> natural size,
// gathered as its images load) go with each of its renders, and the picture keeps the sizes it
// was laid out with (`imageSizes`).
const WORKER_URL = 'render_worker.js';
const MODULE_URL = 'ovixbrowser.wasm';
const HOST_RENDER_PATH = '/page-render';
// Pages from this many characters of HTML on get a first layout of their start, cut at least
// PREFIX_LEAST characters in and no further than PREFIX_MOST of the page.
const PREFIX_FROM = 64 * 1024;
const PREFIX_LEAST = 16 * 1024;
const PREFIX_MOST = 0.5;

// The kinds of content most pages have, for the engine's warm-up run.
const WARM_PAGE = '<!DOCTYPE html><html><head><title>w</title><style>body{margin:0 8px;font-family:serif}' +
  '.a{color:#333}#b>p{margin:4px}ul li{padding-left:4px}pre,code{font-family:monospace;background:#eee}' +
  '.f{display:flex}.f>div{flex:1}</style></head><body>' +
  ('<h2 id="b">标题 heading</h2><div class="f"><div>一</div><div style="border:1px solid #ccc">二</div></div>' +
    '<p class="a">Text with <a href="x">a link</a>, <b>bold</b>, <i>italic</i> and 中文的句子。</p>' +
    '<ul><li>one</li><li>two</li></ul><pre><code>let x = 5;\n</code></pre>' +
    '<table><tr><td>1</td><td>2</td></tr></table><img src="i.png" width="20" height="10">').repeat(20) +
  '</body></html>';

export function createRenderer(deps) {
  const { host, store, painter, hitLayer, pagebox, view } = deps;
  let paintSeq = 0; // renders requested
  let worker = null; // { w: Worker, ready: Promise } while one is usable
  let workerBroken = !host.desktop && typeof Worker !== 'function';
  let jobSeq = 0;
  const replies = new Map(); // job id -> { resolve, reject }
  let running = null; // the job the engine side works on
  let waiting = null; // the next job, replaced by any newer one
  let compiling = null; // the engine module compiled for the workers (web edition)

  // The engine module, fetched and compiled once for every worker the shell starts.
  function compiledModule() {
    if (!compiling) {
      compiling = fetch(MODULE_URL)
        .then((res) => {
          if (!res.ok) throw new Error('HTTP ' + res.status);
          return res.arrayBuffer();
        })
        .then((bytes) => WebAssembly.compile(bytes));
      compiling.catch(() => { compiling = null; }); // a later worker tries again
    }
    return compiling;
  }

  function startWorker() {
    let w;
    try {
      w = new Worker(WORKER_URL);
    } catch (_) {
      workerBroken = true;
      return null;
    }
    const entry = { w: w, ready: null };
    w.onmessage = (e) => {
      const m = e.data || {};
      const r = replies.get(m.id);
      if (!r) return;
      replies.delete(m.id);
      if (m.type === 'done') r.resolve(m.pic);
      else r.reject(new Error(m.err || '渲染失败'));
    };
    // A worker that cannot load or dies fails what it holds; later renders run on this thread.
    w.onerror = (e) => {
      e.preventDefault();
      dropWorker(entry, new Error(e.message || '渲染进程出错'));
      workerBroken = true;
    };
    entry.ready = host.desktop ? Promise.resolve() : compiledModule().then((module) => {
      if (worker !== entry) throw new Error('已停止');
      return ask(entry, { type: 'init', module: module });
    });
    worker = entry;
    return entry;
  }

  function dropWorker(entry, err) {
    if (worker !== entry) return;
    worker = null;
    entry.w.terminate();
    const pending = Array.from(replies.values());
    replies.clear();
    for (const r of pending) r.reject(err);
  }

  function ask(entry, msg) {
    return new Promise((resolve, reject) => {
      const id = ++jobSeq;
      replies.set(id, { resolve, reject });
      entry.w.postMessage(Object.assign({ id: id }, msg));
    });
  }

  // Makes the engine ready: the worker's module in the web edition, or this page's when no
  // worker can run it.
  async function init() {
    if (host.desktop) {
      if (!workerBroken) startWorker();
      return;
    }
    if (!workerBroken) {
      const entry = worker || startWorker();
      if (entry) {
        try {
          await entry.ready;
          return;
        } catch (_) {
          dropWorker(entry, new Error('内核加载失败'));
          workerBroken = true;
        }
      }
    }
    await window.__ovixwasm.init(MODULE_URL);
  }

  let hostSeq = 0; // numbers the desktop program's renders, later ones higher

  // The HTML goes to the desktop program as a POST body, which leaves the page as bytes off
  // this thread; the command channel would build, parse and copy one JSON text of it here. The
  // path serves only fetches that carry the run's token (the page proxy's).
  let hostToken = null;
  function renderToken() {
    if (!hostToken) {
      hostToken = host.invoke('ovixSR_proxy_token').then(String, (e) => { hostToken = null; throw e; });
    }
    return hostToken;
  }

  // The desktop program's reply to a render: the address its result document can be fetched
  // from, or null when the program dropped the render for a newer one of the same tab.
  async function hostRender(html, w, tabId, wholePixels, images) {
    const query = new URLSearchParams({ w: String(w), seq: String(++hostSeq), mode: 'reading', wholePixels: wholePixels ? '1' : '0' });
    if (typeof tabId === 'number') query.set('tab', String(tabId));
    const glue = window.__ovixwasm;
    const lines = images && glue && glue.imageLines ? glue.imageLines(images) : '';
    if (lines) query.set('images', lines);
    const token = await renderToken();
    const res = await fetch(HOST_RENDER_PATH + '?' + query.toString(),
      { method: 'POST', cache: 'no-store', body: html, headers: { 'X-OvixSR-Token': token } });
    const text = await res.text();
    if (res.ok) return text;
    if (res.headers.get('X-OvixSR-Error') === 'superseded') return null;
    throw text;
  }

  async function work(job) {
    const { html, w, scale, images } = job;
    const wholePixels = !!(deps.wholePixelAdvances && deps.wholePixelAdvances());
    const mode = wholePixels ? 'reading-whole-pixels' : 'reading';
    if (host.desktop) {
      const reply = await hostRender(html, w, job.tab, wholePixels, images);
      if (job.dropped || reply === null) return null;
      const address = typeof reply === 'string' && reply !== '' && reply[0] !== '{';
      const entry = workerBroken ? null : worker || startWorker();
      if (entry && address) return ask(entry, { type: 'fetch', url: reply, w: w, scale: scale, reading: true });
      if (entry && typeof reply === 'string') return ask(entry, { type: 'parse', text: reply, w: w, scale: scale, reading: true });
      if (address) return resultScan.pictureOf(await resultScan.fetchBytes(reply), w, scale, true);
      return resultScan.pictureOfText(reply, w, scale, true);
    }
    if (!workerBroken) {
      const entry = worker || startWorker();
      if (entry) {
        try {
          await entry.ready;
        } catch (e) {
          if (job.dropped) throw e; // stopped while the worker started: it is not broken
          dropWorker(entry, new Error('内核加载失败'));
          workerBroken = true;
        }
        if (job.dropped) return null;
        if (!workerBroken) return renderInWorker(entry, job, { type: 'render', html: html, w: w, scale: scale, mode: mode, images: images });
      }
    }
    await window.__ovixwasm.init(MODULE_URL);
    return window.__ovixwasm.renderBytes(html, w, (bytes) => resultScan.pictureOf(bytes, w, scale, true), mode, images);
  }

  // A render in the worker, given up with the worker once it runs past the limit.
  function renderInWorker(entry, job, msg) {
    job.inWorker = entry;
    const limit = deps.renderLimitMs;
    const timer = setTimeout(() => {
      dropWorker(entry, new Error('页面排版超过 ' + Math.round(limit / 1000) + ' 秒，已放弃'));
    }, limit);
    return ask(entry, msg).finally(() => clearTimeout(timer));
  }

  // Gives up the running job for a newer one: a render in the worker goes with its worker;
  // a job still waiting for the worker to start is skipped when it is ready. False when the
  // job cannot be given up (the desktop program's, or one on this thread), so the newer one waits.
  function abandon(job) {
    if (host.desktop || job.dropped || job.warm) return false;
    job.dropped = true;
    job.resolve(null);
    if (job.inWorker) {
      dropWorker(job.inWorker, new Error('已被新的渲染取代'));
      return true;
    }
    return false;
  }

  let engineCalls = 0;

  // The engine side is free before the job's result is handed on, so that a render asked for on
  // receiving it follows this one instead of abandoning it.
  function run(job) {
    running = job;
    if (!job.warm) view.dataset.renders = String(++engineCalls); // for tests and benchmarks
    Promise.resolve().then(() => work(job)).then(
      (pic) => { settle(job); job.resolve(pic); },
      (e) => { settle(job); job.reject(e); });
  }

  function settle(job) {
    if (running !== job) return;
    running = null;
    if (waiting) {
      const next = waiting;
      waiting = null;
      run(next);
    }
  }

  // The picture of `html` at width w, its images sized by `images` (null: none known); resolves
  // with null when a newer request took its turn.
  function pictureOf(tabId, html, w, scale, images) {
    return new Promise((resolve, reject) => {
      const job = { tab: tabId, html, w, scale, images, resolve, reject, dropped: false };
      if (waiting) { waiting.dropped = true; waiting.resolve(null); }
      waiting = null;
      if (running && abandon(running)) running = null;
      if (running) waiting = job;
      else run(job);
    });
  }

  let warmed = false;

  // The engine's first runs through its code are slower than later ones. Once the first page is
  // painted, a small page runs through the worker's module while the shell is idle, so that the
  // first page the user opens does not pay for that. A render asked for meanwhile waits for it
  // (it is short) instead of replacing the worker.
  function warmUp() {
    if (warmed || host.desktop || workerBroken || !worker) return;
    warmed = true;
    const start = () => {
      if (running || waiting || !worker) return;
      const job = { warm: true, tab: 0, html: WARM_PAGE, w: 800, scale: 1, images: null, dropped: false };
      job.resolve = job.reject = () => {};
      run(job);
    };
    if (typeof requestIdleCallback === 'function') requestIdleCallback(start, { timeout: 1000 });
    else setTimeout(start, 100);
  }

  let startShownFor = 0; // the render whose page start is shown, its whole still to come
  let startEntry = null; // the entry of that start

  // Drops every render requested so far. A module render in the worker cannot be interrupted,
  // so that worker is replaced by a fresh one. True when the start of a page was shown for the
  // render dropped, whose whole now never comes.
  function cancel() {
    const startShown = startShownFor === paintSeq;
    startShownFor = 0;
    early = null;
    paintSeq++;
    if (waiting) { waiting.dropped = true; waiting.resolve(null); waiting = null; }
    if (running && !running.warm) {
      running.dropped = true;
      if (!host.desktop && worker) {
        const err = new Error('已停止');
        dropWorker(worker, err);
      }
    }
    return startShown;
  }

  // A closed tab's render that has not started is never run, here or in the desktop program.
  function closed(tab) {
    if (waiting && waiting.tab === tab.id) { waiting.dropped = true; waiting.resolve(null); waiting = null; }
    if (host.desktop) host.invokeQuietly('ovixSR_page_render_cancel', { tab: tab.id });
  }

  let due = 0; // repaints waiting for their timer

  // A function that runs `fn` once calls to it have been quiet for `ms`; until then the repaint
  // counts as render work to come.
  function whenQuiet(fn, ms) {
    let timer = 0;
    return () => {
      if (timer) clearTimeout(timer);
      else due++;
      timer = setTimeout(() => {
        timer = 0;
        due--;
        fn();
      }, ms);
    };
  }

  // No render running, waiting or due: what tests wait for before saying none came.
  function idle() {
    return !running && !waiting && !due;
  }

  const narrowed = deps.narrowed ? whenQuiet(deps.narrowed, 0) : null;

  // The sizes an entry's images are laid out with, as they stand now.
  function imagesOf(entry) {
    return entry && entry.images instanceof Map && entry.images.size ? new Map(entry.images) : null;
  }

  // Where to cut `html` for a first layout of its start: -1 unless the page is long and `entry`
  // is newly shown and opens at its top (elsewhere the start would not be what is in view).
  function prefixCut(html, entry) {
    if (html.length < PREFIX_FROM || !entry) return -1;
    const shown = painter.current();
    if (shown && shown.entry === entry) return -1;
    if (entry.scroll || entry.stay || fragments.fragmentOf(entry.url)) return -1;
    return htmlPrefix.cutPosition(html, PREFIX_LEAST, html.length * PREFIX_MOST);
  }

  // The zoom, display scale and layout width a page at `url` gets in the page box now.
  function layoutFor(url) {
    const zoom = deps.zoom.levelFor(url);
    const scale = picture.fontScale(store.setting('font')) * zoom;
    return { zoom, scale, lw: pageZoom.layoutWidth(Math.max(200, pagebox.clientWidth), scale) };
  }

  let early = null; // { tab, html, lw, scale, start }: the start of a page sent while it arrives

  // The start of a long page whose rest is still arriving, for a new entry opening at its top:
  // laid out now, so that its render overlaps the download, and painted as `coming.entry` once
  // laid out if coming.wanted() still says so (then coming.shown() is told). renderToCanvas takes
  // that render as its first when the whole page has the same start. True once nothing more is
  // wanted (sent, or never to be); false while `partial` is too short to tell.
  function layOutStart(tab, url, partial, coming) {
    if (host.desktop || workerBroken || early || fragments.fragmentOf(url)) return true;
    if (partial.length < PREFIX_FROM) return false;
    const cut = htmlPrefix.cutPosition(partial, PREFIX_LEAST, partial.length * PREFIX_MOST);
    if (cut <= 0) return true;
    const { zoom, scale, lw } = layoutFor(url);
    const html = partial.slice(0, cut);
    const seq = paintSeq;
    const sent = { tab: tab.id, html, lw, scale, start: pictureOf(tab.id, html, lw, scale, null) };
    early = sent;
    sent.start.then((pic) => {
      if (!pic || !coming || seq !== paintSeq || early !== sent || !deps.isOpen(tab) || !coming.wanted()) return;
      pic.imageSizes = null;
      paint(pic, coming.entry, zoom, null, false);
      coming.shown();
    }, () => null); // the render that takes it reports
    return true;
  }

  // The start render sent ahead for this page, when it is the one a prefix cut at `cut` asks for.
  function takeEarly(tab, html, cut, lw, scale, images) {
    const e = early;
    early = null;
    if (!e || cut <= 0 || e.tab !== tab.id || images || e.lw !== lw || e.scale !== scale) return null;
    return e.html.length === cut && html.startsWith(e.html) ? e.start : null;
  }

  // Paints `html` for `tab`; resolves with 'painted', 'failed' or 'dropped'. With opts.anchored
  // (the shown entry laid out again at the same scale), the content at the top of the view stays
  // where it is.
  async function renderToCanvas(tab, html, entry, opts) {
    const seq = ++paintSeq;
    // The start of this entry, painted while its page arrived, is what stopping this render takes away.
    if (startShownFor === seq - 1 && startEntry === entry) startShownFor = seq;
    const { zoom, scale, lw } = layoutFor(entry ? entry.url : tab.url);
    const note = setTimeout(() => {
      if (seq === paintSeq && deps.isOpen(tab)) deps.setStatus('正在排版…');
    }, 300);
    const images = imagesOf(entry);
    const stale = () => !deps.isOpen(tab) || seq !== paintSeq;
    // A tab shown again takes the picture it last showed when that is what a render would give.
    let pic = deps.tabSwitch ? deps.tabSwitch.keptFor(tab, html, entry, scale, images) : null;
    const cut = pic || (opts && opts.anchored) ? -1 : prefixCut(html, entry);
    const sent = takeEarly(tab, html, cut, lw, scale, images);
    try {
      if (pic) {
        // Shown as kept.
      } else if (cut > 0) {
        const start = await (sent || pictureOf(tab.id, html.slice(0, cut), lw, scale, images));
        if (!start && sent && !stale()) {
          pic = await pictureOf(tab.id, html, lw, scale, images); // the start sent ahead was dropped
        } else if (start && !stale()) {
          // The whole page goes to the engine before the start is painted.
          const whole = pictureOf(tab.id, html, lw, scale, images);
          clearTimeout(note);
          start.imageSizes = images;
          paint(start, entry, zoom, null, false);
          pic = await whole;
        }
      } else {
        pic = await pictureOf(tab.id, html, lw, scale, images);
      }
    } catch (e) {
      clearTimeout(note);
      if (stale()) return 'dropped';
      deps.setStatus('渲染失败：' + failures.describe(e));
      return 'failed';
    }
    clearTimeout(note);
    if (!pic || stale()) return 'dropped';
    pic.imageSizes = images;
    const before = opts && opts.anchored ? painter.current() : null;
    const again = before && before.entry === entry && before.pic.scale === scale;
    if (again && imageReflow.samePlaces(before.pic, pic)) {
      before.pic.imageSizes = images;
      if (deps.tabSwitch) deps.tabSwitch.shown(tab, html, entry, before.pic);
      deps.setStatus('');
      return 'painted';
    }
    // At the very top the view stays at the top, as browsers keep it.
    const anchor = again && pagebox.scrollTop > 0
      ? scrollAnchor.anchorAt(before.pic, pagebox.scrollTop / scale, pagebox.clientHeight / scale) : null;
    paint(pic, entry, zoom, anchor, true);
    if (deps.tabSwitch) deps.tabSwitch.shown(tab, html, entry, pic);
    // A page whose scroll bar took width from the box after all (a web view without a kept
    // gutter) is laid out again at the width that is left, as a resize would.
    const left = pagebox.clientWidth;
    if (narrowed && left >= 200 && pageZoom.layoutWidth(left, scale) < pic.vw) narrowed();
    return 'painted';
  }

  // Shows `pic` of `entry`: the painting, the link hit layer and the form controls. `whole` is false
  // for the start of a page whose whole picture follows.
  function paint(pic, entry, zoom, anchor, whole) {
    hitLayer.show(pic);
    painter.show(pic, entry);
    if (deps.formOverlay) deps.formOverlay.show(pic, entry);
    const top = scrollAnchor.topFor(pic, anchor);
    if (top !== null) pagebox.scrollTop = top * pic.scale;
    deps.zoom.show(zoom);
    deps.setStatus('');
    startShownFor = whole ? 0 : paintSeq;
    startEntry = whole ? null : entry;
    if (whole) {
      if (entry && deps.laidOut) deps.laidOut(entry, pic.title);
      view.dataset.paintSeq = String(paintSeq);
    }
    document.dispatchEvent(new CustomEvent('ovix-painted', { detail: { whole: whole } }));
    if (whole) warmUp();
  }

  // The picture of `html` laid out at width w for paper, at scale 1, once the renders asked for
  // so far are done; null when a newer render took its turn.
  async function pictureForPaper(tab, html, w) {
    while (running || waiting) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return pictureOf(tab.id, html, w, 1, imagesOf(tab.entries ? tab.entries[tab.ei] : null));
  }

  return { init, renderToCanvas, layOutStart, pictureForPaper, cancel, closed, whenQuiet, idle };
}
