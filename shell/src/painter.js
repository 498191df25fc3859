// Paints pictures onto the page box's canvas.
//
// A canvas as tall as a long page is refused by the browser, so the canvas covers only a window
// of the page around the visible part (picture.canvasWindow). Scrolling past a band edge moves
// the window by whole bands: the pixels still inside are shifted, and only the uncovered bands
// are painted, visiting just the commands indexed in them.
//
// A picture is painted at its display scale (page zoom times the font setting): the page was laid
// out at the page box's width divided by that scale, so the canvas shows it scaled up to the width.
const TEXT_INK = '#181a20';

// deps: pagebox, viewclip, view (the canvas), resolveRef(src) for image addresses; optional:
// pageWidth(pic) the painted width in page pixels (at least pic.vw), startScroll(entry, pic) the
// page box scroll offsets a newly shown entry opens at ({ x, y }, or null for the top),
// leaving(entry) told before another entry replaces the shown one, marksOf(i)
// the highlights to paint under text command i ([{ x0, x1, color }] or null).
function createPainter(deps) {
  const { pagebox, viewclip, view } = deps;
  const ctx = view.getContext('2d');
  let shownEntry = null; // entry whose picture the page box shows
  // What the canvas shows: the picture, its images (kept across repaints of one entry), the
  // image commands seen per address, the page rows the canvas covers, and the context's
  // current font and colour.
  let cur = null;
  const shownListeners = [];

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

  // Repaints page rows [a, b) where the canvas covers them (highlights changed there).
  function refresh(a, b) {
    if (!cur) return;
    paintStrip(Math.max(a, cur.top), Math.min(b, cur.top + cur.height));
  }

  // Fits the canvas window to the scroll position; a full repaint when forced or resized,
  // otherwise a shift of the kept bands and a paint of the uncovered ones.
  function placeWindow(force) {
    if (!cur) return;
    const scale = cur.pic.scale;
    const w = picture.canvasWindow(cur.pic.H, pagebox.clientHeight / scale, pagebox.scrollTop / scale);
    const k = cur.dpr * scale; // device pixels per page pixel
    const vw = cur.W;
    const canvas = view;
    const pxW = Math.max(1, Math.round(vw * k));
    const pxH = Math.max(1, Math.round(w.height * k));
    const resized = canvas.width !== pxW || canvas.height !== pxH || cur.height !== w.height;
    if (!force && !resized && w.top === cur.top) return;
    const delta = w.top - cur.top;
    const oldTop = cur.top;
    cur.top = w.top;
    cur.height = w.height;
    canvas.style.top = w.top * scale + 'px';
    canvas.style.width = vw * scale + 'px';
    canvas.style.height = w.height * scale + 'px';
    // Kept pixels can only be shifted by whole device pixels; otherwise everything is repainted.
    const shiftPx = Math.round(delta * k);
    const wholeShift = Math.abs(delta * k - shiftPx) < 1e-6;
    if (force || resized || !wholeShift || Math.abs(delta) >= w.height) {
      if (canvas.width !== pxW || canvas.height !== pxH) {
        canvas.width = pxW;
        canvas.height = pxH;
      }
      paintStrip(w.top, w.top + w.height);
      return;
    }
    // Keep what is still inside the window; paint only the uncovered part.
    const keep = w.height - Math.abs(delta);
    const keepPx = pxH - Math.abs(shiftPx);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = 'copy';
    if (delta > 0) ctx.drawImage(canvas, 0, shiftPx, pxW, keepPx, 0, 0, pxW, keepPx);
    else ctx.drawImage(canvas, 0, 0, pxW, keepPx, 0, -shiftPx, pxW, keepPx);
    ctx.globalCompositeOperation = 'source-over';
    cur.font = '';
    cur.fill = '';
    if (delta > 0) paintStrip(oldTop + w.height, w.top + w.height);
    else paintStrip(w.top, w.top + w.height - keep);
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

  // Paints page rows [a, b) of the current picture into the canvas window.
  function paintStrip(a, b) {
    const p = cur;
    const pic = p.pic;
    if (b <= a) return;
    const k = p.dpr * pic.scale;
    ctx.save();
    ctx.setTransform(k, 0, 0, k, 0, -p.top * k);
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
  // (the maximum width of fillText), a narrower one keeps its natural width. The underline spans
  // what was drawn. Highlights (selection, find) go under the run.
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
    ctx.fillText(run.text, x, y, run.room);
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
    let slot = p.images.get(src);
    if (!slot) {
      slot = { img: new Image(), state: 'loading' };
      p.images.set(src, slot);
      const owner = p;
      // An ordinary image request: nothing reads the canvas back, so no cross-origin mode.
      slot.img.onload = () => { slot.state = 'ready'; if (cur && cur.images === owner.images) drawLoaded(src); };
      slot.img.onerror = () => { slot.state = 'failed'; };
      slot.img.src = src;
    }
    let list = p.imgCmds.get(src);
    if (!list) p.imgCmds.set(src, (list = []));
    if (list.indexOf(i) < 0) list.push(i);
    if (slot.state === 'ready') drawImageAt(slot.img, pic, i);
  }

  function drawImageAt(img, pic, i) {
    try { ctx.drawImage(img, pic.x[i], pic.y[i], pic.w[i], pic.h[i]); } catch (_) { /* undecodable */ }
  }

  // An image that arrives late is drawn over the current window wherever it is placed.
  function drawLoaded(src) {
    const p = cur;
    const list = p.imgCmds.get(src);
    const slot = p.images.get(src);
    if (!list || !slot) return;
    const k = p.dpr * p.pic.scale;
    ctx.save();
    ctx.setTransform(k, 0, 0, k, 0, -p.top * k);
    ctx.beginPath();
    ctx.rect(0, p.top, p.W, p.height);
    ctx.clip();
    for (const i of list) drawImageAt(slot.img, p.pic, i);
    ctx.restore();
  }

  function bind() {
    pagebox.addEventListener('scroll', () => placeWindow(false), { passive: true });
  }

  // The picture the page box shows, or null.
  function shown() {
    return cur ? cur.pic : null;
  }

  return {
    show, bind, refresh, shown,
    current: () => (cur ? { pic: cur.pic, entry: shownEntry } : null),
    onShown: (fn) => { shownListeners.push(fn); }
  };
}
