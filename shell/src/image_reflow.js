import { picture } from './picture.js';

// Laying the shown page out again as its images arrive, the way browsers reflow. Each image's
// natural size (0 × 0 when it failed) is kept in its entry's `images` (src as the page wrote it ->
// [width, height]), which every later render of the entry passes to the engine, so back, forward
// and tab switches show the sizes already known without laying out again.
//
// Few layouts per page: one once the images in the view have arrived (a moment later, so that
// the others that arrive meanwhile come along), then one when all have arrived or when none has
// for a while, and at most MOST_RELAYOUTS for an entry while it is shown. A size that the
// picture's box already agrees with (the page fixed the image's size, or its ratio when one side
// was given) needs no layout.
// deps: painter (current, onShown, onImage, loadImages, imageState), pagebox, resolveRef(src),
// relayout(entry) lays the shown entry out again with its sizes, keeping the content at the top of
// the view (a promise; nothing when it cannot now).
const FIRST_SCREEN_WAIT_MS = 200;
const QUIET_MS = 1000;
const MOST_RELAYOUTS = 3;
const MOST_LOADED_AHEAD = 300; // images beyond the painted ones loaded at once
// The engine's size for an image whose size it does not know.
const UNKNOWN_W = 120, UNKNOWN_H = 90;

function sameRatio(a, b, c, d) {
  return a > 0 && b > 0 && c > 0 && d > 0 && Math.abs(a / b - c / d) <= 0.01 * (c / d);
}

// True when a box of bw × bh, laid out for an image of natural size `was` ([w, h], or null when
// the size was not known), already shows the image as a layout with natural size `size` would.
// A box without the ratio it was laid out with has both sides fixed by the page; one with it
// follows the natural size unless the page fixed both in that very ratio, which cannot be told
// apart and costs one needless layout.
function boxAgrees(bw, bh, size, was) {
  const w = size[0], h = size[1];
  if (!(w > 0 && h > 0)) return false; // failed: its alt text takes the place
  if (Math.abs(bw - w) < 0.5 && Math.abs(bh - h) < 0.5) return true;
  const ww = was && was[0] > 0 && was[1] > 0 ? was[0] : UNKNOWN_W;
  const wh = was && was[0] > 0 && was[1] > 0 ? was[1] : UNKNOWN_H;
  if (!sameRatio(bw, bh, ww, wh)) return true;
  if (Math.abs(bw - ww) < 0.5 && Math.abs(bh - wh) < 0.5) return false;
  return sameRatio(bw, bh, w, h);
}

// The picture's image commands with their sources as written.
function imagesIn(pic) {
  const out = [];
  for (let i = 0; i < pic.n; i++) {
    if (pic.op[i] === picture.OP_IMG) out.push({ i, src: picture.str(pic, pic.text[i]) });
  }
  return out;
}

// True when laying `pic` out again with `sizes` would change an image's box; `images` is
// imagesIn(pic) when known.
function layoutChanges(pic, sizes, images) {
  if (!sizes || !sizes.size) return false;
  const laidOut = pic.imageSizes;
  for (const { i, src } of images || imagesIn(pic)) {
    const size = sizes.get(src);
    if (!size) continue;
    const was = laidOut ? laidOut.get(src) : null;
    if (was && was[0] === size[0] && was[1] === size[1]) continue;
    if (!boxAgrees(pic.w[i], pic.h[i], size, was)) return true;
  }
  return false;
}

function sameArray(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// True when two pictures place the same commands at the same places: laying a page out again
// with its images' sizes changed nothing worth painting again.
function samePlaces(a, b) {
  return a.n === b.n && a.H === b.H && a.vw === b.vw && a.scale === b.scale && sameArray(a.op, b.op) &&
    sameArray(a.x, b.x) && sameArray(a.y, b.y) && sameArray(a.w, b.w) && sameArray(a.h, b.h) &&
    sameArray(a.text, b.text) && sameArray(a.strings.offs, b.strings.offs);
}

export function createImageReflow(deps) {
  const { painter, pagebox } = deps;
  // The shown entry: layouts so far, the timer and its kind, whether the images in the view have
  // arrived, a layout under way, and the picture with its images (index).
  let shown = null; // { entry, relayouts, timer, waiting, firstScreen, busy, pic, images, byAddress }

  // The picture's images, and by resolved address their sources as written and commands.
  function index(pic) {
    const images = imagesIn(pic);
    const byAddress = new Map();
    for (const { i, src } of images) {
      const address = deps.resolveRef(src);
      if (!address) continue;
      let at = byAddress.get(address);
      if (!at) byAddress.set(address, (at = { sources: [], commands: [] }));
      if (at.sources.indexOf(src) < 0) at.sources.push(src);
      at.commands.push(i);
    }
    shown.pic = pic;
    shown.images = images;
    shown.byAddress = byAddress;
  }

  function settled(address) {
    const state = painter.imageState(address);
    return state === 'ready' || state === 'failed';
  }

  // Whether every image reaching into the view has arrived, and whether every image has.
  function arrivals(pic) {
    const top = pagebox.scrollTop / pic.scale;
    const bottom = top + pagebox.clientHeight / pic.scale;
    let view = true, all = true;
    for (const [address, { commands }] of shown.byAddress) {
      if (settled(address)) continue;
      all = false;
      if (commands.some((i) => pic.y[i] < bottom && pic.y[i] + pic.h[i] > top)) view = false;
    }
    return { view, all };
  }

  function clearTimer() {
    if (shown && shown.timer) clearTimeout(shown.timer);
    if (shown) shown.timer = 0;
  }

  // Lays out again after `ms`, replacing the timer set before; `kind` says which wait it is.
  function later(ms, kind) {
    clearTimer();
    const mine = shown;
    mine.waiting = kind;
    mine.timer = setTimeout(() => {
      mine.timer = 0;
      if (shown === mine) consider(true);
    }, ms);
  }

  function relayout() {
    clearTimer();
    const mine = shown;
    const done = deps.relayout(mine.entry);
    if (!done) return;
    mine.relayouts++;
    mine.busy = true;
    Promise.resolve(done).catch(() => {}).then(() => {
      mine.busy = false;
      if (shown === mine) consider(false);
    });
  }

  // Lays out again now, or sets the timer for it, when what has arrived changes the layout.
  function consider(timeUp) {
    if (!shown || shown.busy || shown.relayouts >= MOST_RELAYOUTS) return;
    const cur = painter.current();
    if (!cur || cur.entry !== shown.entry) return;
    if (shown.pic !== cur.pic) index(cur.pic);
    if (!layoutChanges(cur.pic, shown.entry.images, shown.images)) return;
    const { view, all } = arrivals(cur.pic);
    if (all || timeUp) {
      relayout();
    } else if (view && !shown.firstScreen) {
      shown.firstScreen = true;
      later(FIRST_SCREEN_WAIT_MS, 'first screen');
    } else if (!(shown.timer && shown.waiting === 'first screen')) {
      later(QUIET_MS, 'quiet'); // each arrival starts the quiet wait again
    }
  }

  function record(address, img, loaded) {
    if (!shown) return;
    const cur = painter.current();
    if (!cur || cur.entry !== shown.entry) return;
    if (shown.pic !== cur.pic) index(cur.pic);
    const at = shown.byAddress.get(address);
    if (!at) return;
    const size = loaded ? [img.naturalWidth, img.naturalHeight] : [0, 0];
    // An image without a size of its own (an SVG without one) is left as unknown.
    if (loaded && !(size[0] > 0 && size[1] > 0)) return;
    const entry = shown.entry;
    if (!(entry.images instanceof Map)) entry.images = new Map();
    for (const src of at.sources) entry.images.set(src, size);
    consider(false);
  }

  function bind() {
    painter.onShown((pic, entry, sameEntry) => {
      if (!sameEntry || !shown || shown.entry !== entry) {
        clearTimer();
        shown = entry
          ? { entry, relayouts: 0, timer: 0, waiting: '', firstScreen: false, busy: false, pic: null, images: null, byAddress: null }
          : null;
      }
      if (!shown) return;
      index(pic);
      painter.loadImages(MOST_LOADED_AHEAD);
      consider(false);
    });
    painter.onImage(record);
  }

  // A layout for the images is waiting for its timer or under way.
  function pending() {
    return !!(shown && (shown.timer || shown.busy));
  }

  return { bind, pending };
}

export const imageReflow = { boxAgrees, layoutChanges, samePlaces };
