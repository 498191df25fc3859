import { picture } from './picture.js';
import { textfit } from './textfit.js';

// Paints pictures into the page box.
//
// A canvas as tall as a long page is refused by the browser, so the page is painted into tiles:
// one canvas per band of the page, only for the bands of a window around the visible part
// (picture.canvasWindow). Scrolling gives the tiles of bands that left the window to the bands
// that entered it and paints just those, visiting only the commands indexed in them; the other
// tiles stay untouched, so the browser has nothing of theirs to copy again. Bands in view are
// painted at once, the rest of the window right after the frame that shows them.
//
// A picture is painted at its display scale (page zoom times the font setting): the page was laid
// out at the page box's width divided by that scale, so the tiles show it scaled up to the width.
// Tile edges fall on whole device pixels, so the tiles meet without a seam.
const TEXT_INK = '#181a20';

// deps: pagebox, viewclip, view (the element holding the tiles), resolveRef(src) for image
// addresses; optional: pageWidth(pic) the painted width in page pixels (at least pic.vw),
// startScroll(entry, pic) the page box scroll offsets a newly shown entry opens at ({ x, y }, or
// null for the top), leaving(entry) told before another entry replaces the shown one, marksOf(i)
// the highlights to paint under text command i ([{ x0, x1, color }] or null),
// imageNeedsProxy(src) and proxiedImage(src, wanted) for images that load through the proxy.
export function createPainter(deps) {
  const { pagebox, viewclip, view } = deps;
  const BAND = picture.BAND;
  let ctx = null; // the context of the tile being painted
  let shownEntry = null; // entry whose picture the page box shows
  // What the tiles show: the picture, its images (kept across repaints of one entry), the image
  // commands seen per address, the page rows the tiles cover, and the current tile's font and
  // colour.
  let cur = null;
  const shownListeners = [];
  const imageListeners = []; // fn(src, img, loaded) as each image of the shown entry settles
  const tiles = new Map(); // band -> { canvas, ctx, band }
  const spare = []; // tiles out of use, for the next bands

  function show(pic, entry) {
    const sameEntry = entry === shownEntry && cur !== null;
    if (!sameEntry && shownEntry && deps.leaving) deps.leaving(shownEntry);
    // A new scale of the same entry keeps the reader at the same share of the page.
    const along = sameEntry && cur.pic.scale !== pic.scale && cur.pic.H > 0
      ? pagebox.scrollTop / (cur.pic.H * cur.pic.scale) : -1;
    cur = {
      pic: pic, dpr: window.devicePixelRatio || 1, W: deps.pageWidth ? deps.pageWidth(pic) : pic.vw,
      images: sameEntry ? cur.images : new Map(), imgCmds: new Map(),
      top: 0, height: 0, font: '', fill: ''
    };
    viewclip.style.width = cur.W * pic.scale + 'px';
    viewclip.style.height = pic.H * pic.scale + 'px';
    pagebox.style.backgroundColor = pic.bg;
    if (!sameEntry) {
      const at = deps.startScroll ? deps.startScroll(entry, pic) : null;
      pagebox.scrollTop = at ? at.y : 0;
      pagebox.scrollLeft = at ? at.x : 0;
    } else if (along >= 0) {
      pagebox.scrollTop = along * pic.H * pic.scale;
    }
    shownEntry = entry;
    placeWindow(true);
    for (const fn of shownListeners) fn(pic, entry, sameEntry);
  }

  // The shown picture's painted width changed (measured after it was first shown at the engine's).
  function widthChanged(pic, W) {
    if (!cur || cur.pic !== pic || cur.W === W) return;
    cur.W = W;
    viewclip.style.width = W * pic.scale + 'px';
    placeWindow(true);
  }

  // Repaints page rows [a, b) where the tiles cover them (highlights changed there).
  function refresh(a, b) {
    if (!cur) return;
    paintStrip(Math.max(a, cur.top), Math.min(b, cur.top + cur.height));
  }

  // The device rows a band's tile starts at and spans, at k device pixels per page pixel.
  function bandRow(band, k) {
    return Math.round(band * BAND * k);
  }

  function tileFor(band) {
    const t = spare.pop() || newTile();
    t.band = band;
    tiles.set(band, t);
    return t;
  }

  function newTile() {
    const canvas = document.createElement('canvas');
    canvas.className = 'tile';
    view.appendChild(canvas);
    return { canvas: canvas, ctx: canvas.getContext('2d'), band: -1 };
  }

  function retire(t) {
    tiles.delete(t.band);
    t.band = -1;
    t.canvas.style.display = 'none';
    spare.push(t);
  }

  // Sizes and places tile t for its band at the current picture's scale; true when its pixels
  // were reset.
  function fit(t) {
    const k = cur.dpr * cur.pic.scale;
    const r0 = bandRow(t.band, k), r1 = bandRow(t.band + 1, k);
    const pxW = Math.max(1, Math.round(cur.W * k));
    const pxH = Math.max(1, r1 - r0);
    const c = t.canvas;
    if (c.width !== pxW) c.width = pxW;
    if (c.height !== pxH) c.height = pxH;
    c.style.display = 'block';
    c.style.top = r0 / cur.dpr + 'px';
    c.style.width = pxW / cur.dpr + 'px';
    c.style.height = pxH / cur.dpr + 'px';
  }

  // Fits the tiles to the scroll position: all repainted when forced, otherwise only the bands
  // that came into the window.
  function placeWindow(force) {
    if (!cur) return;
    const scale = cur.pic.scale;
    const w = picture.canvasWindow(cur.pic.H, pagebox.clientHeight / scale, pagebox.scrollTop / scale);
    if (!force && w.top === cur.top && w.height === cur.height) {
      fill(true); // bands scrolled into view before their turn came
      return;
    }
    cur.top = w.top;
    cur.height = w.height;
    const b0 = Math.floor(w.top / BAND);
    const b1 = Math.max(b0, Math.ceil((w.top + w.height) / BAND) - 1);
    for (const t of Array.from(tiles.values())) {
      if (force || t.band < b0 || t.band > b1) retire(t);
    }
    fill(true);
  }

  let restPending = false;

  // Paints the window's bands that have no tile yet: with inView, only those the page box shows,
  // and the others once the frame with them is out, a band per task, so that no single task
  // paints them all.
  function fill(inView) {
    const scale = cur.pic.scale;
    const top = pagebox.scrollTop / scale;
    const bottom = top + pagebox.clientHeight / scale;
    const b0 = Math.floor(cur.top / BAND);
    const b1 = Math.max(b0, Math.ceil((cur.top + cur.height) / BAND) - 1);
    let rest = false;
    let painted = false;
    for (let b = b0; b <= b1; b++) {
      if (tiles.has(b)) continue;
      if (inView && ((b + 1) * BAND <= top || b * BAND >= bottom)) { rest = true; continue; }
      if (!inView && painted) { rest = true; break; }
      const t = tileFor(b);
      fit(t);
      paintTile(t, b * BAND, (b + 1) * BAND);
      painted = true;
    }
    if (rest && !restPending) {
      restPending = true;
      const more = () => {
        restPending = false;
        if (cur) fill(false);
      };
      if (inView) requestAnimationFrame(() => setTimeout(more, 0));
      else setTimeout(more, 0);
    }
  }

  function setFont(font) {
    if (cur.font !== font) { ctx.font = font; cur.font = font; }
  }

  function setFill(color) {
    if (cur.fill !== color) { ctx.fillStyle = color; ctx.strokeStyle = color; cur.fill = color; }
  }

  function roundRectPath(x, y, w, h, r) {
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  // Paints page rows [a, b) of the current picture into the tiles that hold them.
  function paintStrip(a, b) {
    for (const t of tiles.values()) {
      const top = t.band * BAND;
      const from = Math.max(a, top), to = Math.min(b, top + BAND);
      if (from < to) paintTile(t, from, to);
    }
  }

  // The transform of tile t: page pixels to its device pixels.
  function enter(t) {
    const p = cur;
    const k = p.dpr * p.pic.scale;
    ctx = t.ctx;
    ctx.save();
    ctx.setTransform(k, 0, 0, k, 0, -bandRow(t.band, k));
    // Runs are placed by the sum of their characters' advances: no kerning.
    if ('fontKerning' in ctx) ctx.fontKerning = 'none';
  }

  // Paints page rows [a, b) of the current picture into tile t.
  function paintTile(t, a, b) {
    const p = cur;
    const pic = p.pic;
    if (b <= a) return;
    enter(t);
    ctx.beginPath();
    ctx.rect(0, a, p.W, b - a);
    ctx.clip();
    ctx.clearRect(0, a, p.W, b - a);
    ctx.fillStyle = pic.bg;
    ctx.fillRect(0, a, p.W, b - a);
    p.font = '';
    p.fill = '';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.lineWidth = 1;
    const list = picture.commandsBetween(pic, a, b);
    const imgs = [];
    const op = pic.op;
    for (let k = 0; k < list.length; k++) {
      const i = list[k];
      if (op[i] === picture.OP_IMG) imgs.push(i);
      else paintCommand(pic, i);
    }
    for (const i of imgs) paintImage(i);
    ctx.restore();
    p.font = '';
    p.fill = '';
  }

  function colourOf(pic, i, fallback) {
    const k = pic.colour[i];
    return k < 0 ? fallback : picture.str(pic, k);
  }

  function paintCommand(pic, i) {
    switch (pic.op[i]) {
      case picture.OP_BG: {
        const x = pic.x[i], y = pic.y[i], w = pic.w[i], h = pic.h[i];
        setFill(colourOf(pic, i, '#000000'));
        const r = Math.min(pic.size[i], w / 2, h / 2);
        if (r > 0) {
          roundRectPath(x, y, w, h, r);
          ctx.fill();
        } else {
          ctx.fillRect(x, y, w, h);
        }
        break;
      }
      case picture.OP_BORDER:
        setFill(colourOf(pic, i, '#000000'));
        ctx.strokeRect(pic.x[i], pic.y[i], pic.w[i], pic.h[i]);
        break;
      case picture.OP_TEXT:
        drawTextRun(pic, i, deps.marksOf ? deps.marksOf(i) : null);
        break;
    }
  }

  // One run, never wider than the room the engine gave it: a wider run is squeezed horizontally
  // (the maximum width of fillText), a narrower one keeps its natural width. A reading-mode run has
  // no room: the engine measured it in the face it is drawn with. The underline spans what was
  // drawn. Highlights (selection, find) go under the run.
  function drawTextRun(pic, i, marks) {
    const run = textfit.runAt(pic, i);
    if (!run.text) return;
    const x = pic.x[i], y = pic.y[i];
    if (marks) {
      for (const m of marks) {
        setFill(m.color);
        ctx.fillRect(m.x0, y - run.size * 0.95, m.x1 - m.x0, run.size * 1.25);
      }
    }
    setFont(run.font);
    setFill(colourOf(pic, i, TEXT_INK));
    if (run.room === Infinity) ctx.fillText(run.text, x, y); // an infinite maxWidth draws nothing
    else ctx.fillText(run.text, x, y, run.room);
    if (pic.flags[i] & picture.F_DEC) {
      const fs = run.size;
      const thick = Math.max(1, fs * 0.05);
      const w = textfit.drawnWidth(ctx.measureText(run.text).width, run.room);
      ctx.fillRect(x, y + fs * 0.14 + 1 - thick / 2, w, thick);
    }
  }

  function paintImage(i) {
    const p = cur;
    const pic = p.pic;
    const x = pic.x[i], y = pic.y[i], w = pic.w[i], h = pic.h[i];
    ctx.fillStyle = '#eef0f4';
    ctx.fillRect(x, y, w, h);
    ctx.strokeStyle = '#d3d7de';
    ctx.strokeRect(x, y, w, h);
    p.fill = '';
    const src = deps.resolveRef(picture.str(pic, pic.text[i]));
    if (!src) return;
    const slot = slotFor(src);
    let list = p.imgCmds.get(src);
    if (!list) p.imgCmds.set(src, (list = []));
    if (list.indexOf(i) < 0) list.push(i);
    if (slot.state === 'ready') drawImageAt(slot.img, pic, i);
  }

  // The shown entry's image at `src`, loading from the first time it is asked for; each load
  // or failure is told to the image listeners.
  function slotFor(src) {
    const p = cur;
    let slot = p.images.get(src);
    if (slot) return slot;
    slot = { img: new Image(), state: 'loading' };
    p.images.set(src, slot);
    const owner = p;
    const mine = () => cur !== null && cur.images === owner.images;
    const settle = (state) => {
      slot.state = state;
      if (!mine()) return;
      if (state === 'ready') drawLoaded(src);
      for (const fn of imageListeners) fn(src, slot.img, state === 'ready');
    };
    let blobUrl = '';
    // An ordinary image request: nothing reads the canvas back, so no cross-origin mode.
    slot.img.onload = () => {
      if (blobUrl) URL.revokeObjectURL(blobUrl);
      settle('ready');
    };
    slot.img.onerror = () => settle('failed');
    if (isShellAddress(src)) {
      // The shell's own origin serves the shell, never a page's images.
      slot.state = 'failed';
      queueMicrotask(() => settle('failed'));
    } else if (deps.imageNeedsProxy && deps.imageNeedsProxy(src)) {
      deps.proxiedImage(src, mine).then((b) => { blobUrl = b; slot.img.src = b; }, () => settle('failed'));
    } else {
      slot.img.src = src;
    }
    return slot;
  }

  // Starts loading the shown picture's images that no tile has asked for yet, in page order,
  // at most `most` of them: the rest of the page's images, as browsers load them.
  function loadImages(most) {
    if (!cur) return;
    const pic = cur.pic;
    let started = 0;
    for (let i = 0; i < pic.n && started < most; i++) {
      if (pic.op[i] !== picture.OP_IMG) continue;
      const src = deps.resolveRef(picture.str(pic, pic.text[i]));
      if (!src || cur.images.has(src)) continue;
      slotFor(src);
      started++;
    }
  }

  // How the shown entry's image at `src` stands: 'loading', 'ready', 'failed', or '' when it
  // has not been asked for.
  function imageState(src) {
    const slot = cur ? cur.images.get(src) : null;
    return slot ? slot.state : '';
  }

  function isShellAddress(src) {
    try {
      const u = new URL(src);
      return u.protocol === location.protocol && u.host === location.host;
    } catch (_) {
      return false;
    }
  }

  function drawImageAt(img, pic, i) {
    try { ctx.drawImage(img, pic.x[i], pic.y[i], pic.w[i], pic.h[i]); } catch (_) { /* undecodable */ }
  }

  // An image that arrives late is drawn over the tiles wherever it is placed.
  function drawLoaded(src) {
    const p = cur;
    const list = p.imgCmds.get(src);
    const slot = p.images.get(src);
    if (!list || !slot) return;
    for (const t of tiles.values()) {
      enter(t);
      ctx.beginPath();
      ctx.rect(0, t.band * BAND, p.W, BAND);
      ctx.clip();
      for (const i of list) drawImageAt(slot.img, p.pic, i);
      ctx.restore();
    }
  }

  function bind() {
    pagebox.addEventListener('scroll', () => placeWindow(false), { passive: true });
  }

  // The picture the page box shows, or null.
  function shown() {
    return cur ? cur.pic : null;
  }

  return {
    show, bind, refresh, shown, widthChanged,
    current: () => (cur ? { pic: cur.pic, entry: shownEntry } : null),
    onShown: (fn) => { shownListeners.push(fn); },
    onImage: (fn) => { imageListeners.push(fn); },
    loadImages, imageState
  };
}
