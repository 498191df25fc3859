import { linkOrder } from './link_order.js';
import { pageMirror } from './page_mirror.js';
import { picture } from './picture.js';
import { slices } from './slices.js';

// The link layer over the canvas: a real, transparent link over each link region, so that hover,
// hit testing and keyboard focus are the web view's, a click on one follows its link, and
// assistive technology reads each link by its text. Around the links, the page's paragraphs as
// transparent text at their places, so that a screen reader reads the page in order. Only what
// lies in the rows around the visible part has elements (the same window of bands the canvas
// covers), in document order, so a page with many thousands of links costs a few hundred
// elements at a time; Tab and Shift+Tab (through the key map) walk every link of the page,
// scrolling each into view.
// Regions are in page pixels; the layer shows them at the picture's display scale.
// deps: layer, pagebox, follow(href, event) with the region's href as written,
// resolveRef(href) (the address a link leads to), readyModel(pic) (the text model of a picture if
// made, else null), onModelReady(fn(pic)); optional pageWidth(pic), the painted width in page
// pixels: the layer is as wide as the painting and clips what reaches past it, so the scroll
// area is the painting's.
const FOCUS_MARGIN = 24; // display pixels kept between a focused link and the page box's edge

// Only web addresses go into a link element's href: activating the element itself never runs or
// opens anything, the layer's own handlers do.
function safeHref(url) {
  return /^https?:/i.test(url) ? url : '#';
}

export function createHitLayer(deps) {
  const { layer, pagebox } = deps;
  let pic = null;
  let links = null; // linkOrder.of(pic), made when first needed
  let blocks = null; // pageMirror.blocks(pic, links), made in slices once the text model is
  let making = null; // the job making them
  let images = null; // the outline's named images, likewise
  let top = -1; // first page row of the rows that have elements
  let focused = -1; // link index with the keyboard focus, kept across re-placing

  function show(p) {
    pic = p;
    links = null;
    blocks = null;
    if (making) making.cancel();
    making = null;
    images = null;
    top = -1;
    focused = -1;
    layer.textContent = ''; // the old page's links
    layer.style.width = (deps.pageWidth ? deps.pageWidth(p) : p.vw) * p.scale + 'px';
    layer.style.height = p.H * p.scale + 'px';
    place(true);
  }

  // The painted width of the shown picture changed.
  function widthChanged(p, w) {
    if (p === pic) layer.style.width = w * p.scale + 'px';
  }

  function ordered() {
    if (!links) links = linkOrder.orderOf(pic);
    return links;
  }

  // The page's paragraphs once its text model and they are made (each in slices while the page is
  // idle), else none yet: the links stand alone until then.
  function paragraphs() {
    if (!blocks && !making) {
      const m = deps.readyModel(pic);
      const of = pic;
      if (m) {
        making = slices.start(pageMirror.blockSteps(m, ordered(), of), (made) => {
          if (of !== pic) return;
          blocks = made;
          making = null;
          place('text');
        });
      }
    }
    return blocks || [];
  }

  // The images the outline names (alt text), each with its img command: { at, x, y, w, h, name }.
  function namedImages() {
    if (images) return images;
    images = [];
    const entries = (pic && pic.a11y) || [];
    if (!entries.some((e) => e.role === 'img' && e.name)) return images;
    const place = (x, y) => Math.round(x) + ',' + Math.round(y);
    const commands = new Map();
    for (let i = 0; i < picture.count(pic); i++) {
      if (pic.op[i] !== picture.OP_IMG) continue;
      const c = picture.command(pic, i);
      commands.set(place(c.x, c.y), i);
    }
    for (const e of entries) {
      if (e.role !== 'img' || !e.name) continue;
      const i = commands.get(place(e.x, e.y));
      if (i !== undefined) images.push({ at: i, x: e.x, y: e.y, w: e.w, h: e.h, name: e.name });
    }
    return images;
  }

  // An image the outline names, read by its alt text.
  function imageElement(f) {
    const k = pic.scale;
    const d = document.createElement('div');
    d.className = 'mirror';
    d.setAttribute('role', 'img');
    d.setAttribute('aria-label', f.name);
    d.style.cssText = 'left:' + f.x * k + 'px;top:' + f.y * k + 'px;width:' + f.w * k + 'px;height:' + f.h * k + 'px';
    return d;
  }

  let reusable = new Map(); // link index -> its element of the previous placing

  // The link element of link i, placed relative to (x0, y0) in display pixels. The element of the
  // previous placing is kept, so that a press on it still ends in its click.
  function element(i, x0, y0) {
    const k = pic.scale;
    const r = picture.link(pic, i);
    const old = reusable.get(i);
    if (old) {
      old.style.left = r.x * k - x0 + 'px';
      old.style.top = r.y * k - y0 + 'px';
      return old;
    }
    const a = document.createElement('a');
    a.className = 'hit';
    a.style.cssText = 'left:' + (r.x * k - x0) + 'px;top:' + (r.y * k - y0) + 'px;width:' + r.w * k + 'px;height:' +
      r.h * k + 'px';
    a.href = safeHref(deps.resolveRef(r.href));
    a.draggable = false;
    a.dataset.href = r.href;
    a.dataset.index = String(i);
    const { text, head } = ordered();
    if (head[i] !== i) {
      // The rest of a link broken over lines: a target for the pointer only.
      a.tabIndex = -1;
      a.setAttribute('aria-hidden', 'true');
      return a;
    }
    a.textContent = text[i];
    if (!text[i]) a.setAttribute('aria-label', deps.resolveRef(r.href));
    return a;
  }

  // Gives elements to the regions in the canvas window of the current scroll position, and to the
  // focused link wherever it is.
  function place(force) {
    if (!pic) return;
    const k = pic.scale;
    const w = picture.canvasWindow(pic.H, pagebox.clientHeight / k, pagebox.scrollTop / k);
    if (!force && w.top === top) return;
    top = w.top;
    const { at } = ordered();
    const items = []; // [place among the commands, block or link index]
    const inBlocks = new Set();
    paragraphs().forEach((b, n) => {
      if (b.bottom < w.top || b.top >= w.top + w.height) return;
      items.push([b.at, { block: n }]);
      for (const part of b.parts) if (typeof part === 'object') inBlocks.add(part.link);
    });
    for (const f of namedImages()) {
      if (f.y + f.h >= w.top && f.y < w.top + w.height) items.push([f.at, { image: f }]);
    }
    const alone = Array.from(picture.linksBetween(pic, w.top, w.top + w.height));
    if (focused >= 0) alone.push(focused);
    for (const i of new Set(alone)) if (!inBlocks.has(i)) items.push([at[i], { link: i }]);
    items.sort((a, b) => a[0] - b[0]);
    const hadFocus = hasFocus();
    reusable = new Map();
    for (const a of layer.querySelectorAll('.hit')) reusable.set(+a.dataset.index, a);
    const frag = document.createDocumentFragment();
    // The items of one list go into one list element, the cells of one row into one row of one
    // table: these have no box of their own, so what they hold stays where it is painted.
    const open = []; // [{ entry, el }], outermost first
    for (const [, item] of items) {
      const node = item.image ? imageElement(item.image)
        : item.block === undefined ? element(item.link, 0, 0) : paragraph(item.block);
      const groups = item.block === undefined ? [] : paragraphs()[item.block].groups;
      let keep = 0;
      while (keep < open.length && keep < groups.length && open[keep].entry === groups[keep].entry) keep++;
      open.length = keep;
      for (let g = keep; g < groups.length; g++) {
        const el = groupElement(groups[g].role);
        (g === 0 ? frag : open[g - 1].el).appendChild(el);
        open.push({ entry: groups[g].entry, el });
      }
      (open.length ? open[open.length - 1].el : frag).appendChild(node);
    }
    reusable = new Map();
    layer.textContent = '';
    layer.appendChild(frag);
    if (hadFocus) focusElement(focused);
  }

  // A list, table or row around mirror paragraphs.
  function groupElement(role) {
    if (role === 'ul' || role === 'ol') {
      const list = document.createElement(role);
      list.className = 'mirror-list';
      return list;
    }
    const div = document.createElement('div');
    div.setAttribute('role', role === 'tr' ? 'row' : 'table');
    return div;
  }

  // Block n as a paragraph of transparent text over its lines, its links in their places; a
  // heading, list item, quote or preformatted block is that element, a table cell a cell.
  function paragraph(n) {
    const k = pic.scale;
    const b = paragraphs()[n];
    const cell = b.role === 'td' || b.role === 'th';
    const p = document.createElement(cell ? 'div' : b.role || 'p');
    if (cell) p.setAttribute('role', b.role === 'th' ? 'columnheader' : 'cell');
    p.className = 'mirror';
    const x0 = b.left * k, y0 = b.top * k;
    p.style.cssText = 'left:' + x0 + 'px;top:' + y0 + 'px;width:' + (b.right - b.left) * k + 'px;height:' +
      (b.bottom - b.top) * k + 'px';
    for (const part of b.parts) {
      p.appendChild(typeof part === 'string' ? document.createTextNode(part) : element(part.link, x0, y0));
    }
    return p;
  }

  function elementOf(i) {
    return layer.querySelector('.hit[data-index="' + i + '"]');
  }

  function focusElement(i) {
    const a = elementOf(i);
    if (a) a.focus({ preventScroll: true });
  }

  function hasFocus() {
    const a = document.activeElement;
    return !!a && a.classList && a.classList.contains('hit') && layer.contains(a);
  }

  // Scrolls the page box so that link i is in view with a margin.
  function reveal(i) {
    const k = pic.scale;
    const r = picture.link(pic, i);
    const y0 = r.y * k, y1 = (r.y + r.h) * k;
    if (y0 < pagebox.scrollTop + FOCUS_MARGIN) pagebox.scrollTop = Math.max(0, y0 - FOCUS_MARGIN);
    else if (y1 > pagebox.scrollTop + pagebox.clientHeight - FOCUS_MARGIN) {
      pagebox.scrollTop = Math.min(y0 - FOCUS_MARGIN, y1 - pagebox.clientHeight + FOCUS_MARGIN);
    }
    const x0 = r.x * k, x1 = (r.x + r.w) * k;
    if (x0 < pagebox.scrollLeft) pagebox.scrollLeft = Math.max(0, x0 - FOCUS_MARGIN);
    else if (x1 > pagebox.scrollLeft + pagebox.clientWidth) pagebox.scrollLeft = x1 - pagebox.clientWidth + FOCUS_MARGIN;
  }

  // Moves the focus to the next (dir 1) or previous (-1) link in document order; false when there
  // is none, so the key goes on to the controls around the page.
  function step(dir) {
    if (!pic || !pic.links.n || !hasFocus()) return false;
    const { order, rank } = ordered();
    const at = rank[+document.activeElement.dataset.index] + dir;
    if (at < 0 || at >= order.length) return false;
    focused = order[at];
    reveal(focused);
    place(true);
    focusElement(focused);
    return true;
  }

  // Gives link i the keyboard focus, scrolled into view.
  function focusLink(i) {
    if (!pic || i < 0 || i >= pic.links.n) return;
    focused = i;
    reveal(i);
    place(true);
    focusElement(i);
  }

  // The focused link's index, or -1.
  function focusedLink() {
    return hasFocus() ? +document.activeElement.dataset.index : -1;
  }

  // Follows the focused link; mods as a click's (ctrlKey, shiftKey).
  function followFocused(mods) {
    const a = document.activeElement;
    if (hasFocus() && a.dataset.href) deps.follow(a.dataset.href, mods);
  }

  // The region under page point (x, y) of the shown page, or null.
  function linkAt(x, y) {
    return picture.linkAt(pic, x, y);
  }

  // Display pixels per page pixel of the shown page.
  function scale() {
    return pic ? pic.scale : 1;
  }

  function bind() {
    layer.addEventListener('click', (e) => {
      const hit = e.target.closest('.hit');
      if (!hit) return;
      e.preventDefault();
      if (hit.dataset.href) deps.follow(hit.dataset.href, e);
    });
    // A link element's own middle-click would open a window of the web view.
    layer.addEventListener('auxclick', (e) => { if (e.target.closest('.hit')) e.preventDefault(); });
    layer.addEventListener('focusin', (e) => {
      const hit = e.target.closest('.hit');
      if (hit) focused = +hit.dataset.index;
    });
    pagebox.addEventListener('scroll', () => place(false), { passive: true });
    deps.onModelReady((p) => { if (p === pic && !blocks) place('text'); });
  }

  return { show, widthChanged, linkAt, scale, hasFocus, step, followFocused, focusLink, focusedLink, bind };
}
