import { picture } from './picture.js';
import { printPages } from './print_pages.js';
import { textfit } from './textfit.js';

// Printing: the shown page laid out again at the paper's width, then built page by page into the
// print-only container (#print-view; the print style sheet shows nothing else). Text is set as
// positioned spans in the faces the engine measured it with, so a PDF made from it holds real
// text; backgrounds and borders are boxes and images are <img>, printed once loaded. Then the
// edition prints: the web edition through the browser's print, the desktop through the program's
// print operation and GTK's print dialog.
// deps: host, container, renderer (pictureForPaper), activeTab(), entryHtml(entry), resolveRef(src),
// imageNeedsProxy(src), proxiedImage(src, wanted), setStatus(text), toast(text, isError),
// print() the web edition's print (window.print), shownPicture() the picture on screen.
const TEXT_INK = '#181a20';
const IMAGE_WAIT_MS = 8000; // images not in by then print as empty boxes

export function createPrintView(deps) {
  const { host, container } = deps;
  let seq = 0;
  let blobs = [];
  // The page the container holds pages of: its entry and HTML.
  let builtFor = null;

  function colourOf(pic, i, fallback) {
    const k = pic.colour[i];
    return k < 0 ? fallback : picture.str(pic, k);
  }

  function place(node, x, y, w, h) {
    const s = node.style;
    s.left = x + 'px';
    s.top = y + 'px';
    if (w !== undefined) s.width = Math.max(0, w) + 'px';
    if (h !== undefined) s.height = Math.max(0, h) + 'px';
  }

  // A run at its baseline: the span's strut (see the style sheet) is 2em tall and stands on the
  // baseline, so the baseline is 2em below the span's top whatever the faces' metrics.
  function textNode(pic, i, top) {
    const run = textfit.runAt(pic, i);
    if (!run.text) return null;
    const span = document.createElement('span');
    span.className = 'print-text';
    span.style.font = run.font;
    span.style.lineHeight = '0';
    span.style.color = colourOf(pic, i, TEXT_INK);
    if (pic.flags[i] & picture.F_DEC) span.style.textDecoration = 'underline';
    place(span, pic.x[i], pic.y[i] - top - 2 * run.size);
    span.appendChild(document.createTextNode(run.text));
    return span;
  }

  function boxNode(pic, i, top) {
    const div = document.createElement('div');
    const kind = pic.op[i];
    const x = pic.x[i], y = Math.min(pic.y[i], pic.y[i] + pic.h[i]) - top;
    const w = Math.abs(pic.w[i]), h = Math.abs(pic.h[i]);
    if (kind === picture.OP_BG) {
      div.className = 'print-bg';
      div.style.backgroundColor = colourOf(pic, i, '#000000');
      const r = Math.min(pic.size[i], w / 2, h / 2);
      if (r > 0) div.style.borderRadius = r + 'px';
      place(div, x, y, w, h);
    } else {
      // A 1 px stroke centred on the rectangle's edges, as the canvas draws it.
      div.className = 'print-border';
      div.style.borderColor = colourOf(pic, i, '#000000');
      place(div, x - 0.5, y - 0.5, w + 1, h + 1);
    }
    return div;
  }

  // An image, and a promise settled once it has loaded or failed.
  function imageNode(pic, i, top, pending, wanted) {
    const img = document.createElement('img');
    img.className = 'print-img';
    img.alt = '';
    place(img, pic.x[i], pic.y[i] - top, pic.w[i], pic.h[i]);
    const src = deps.resolveRef(picture.str(pic, pic.text[i]));
    if (!src) {
      img.classList.add('failed');
      return img;
    }
    pending.push(new Promise((resolve) => {
      img.onload = () => resolve();
      img.onerror = () => { img.classList.add('failed'); resolve(); };
    }));
    if (deps.imageNeedsProxy && deps.imageNeedsProxy(src)) {
      deps.proxiedImage(src, wanted).then((b) => {
        blobs.push(b);
        img.src = b;
      }, () => img.onerror());
    } else {
      img.src = src;
    }
    return img;
  }

  function clear() {
    builtFor = null;
    container.textContent = '';
    for (const b of blobs) URL.revokeObjectURL(b);
    blobs = [];
  }

  // Fills the container with the pages of a picture; resolves once its images are in or failed,
  // or after IMAGE_WAIT_MS. A picture laid out wider than the paper is scaled down to fit it.
  function build(pic, wanted) {
    clear();
    const pending = [];
    const fit = pic.vw > printPages.PAPER_WIDTH ? printPages.PAPER_WIDTH / pic.vw : 1;
    const pages = printPages.pagesOf(pic, printPages.PAGE_HEIGHT / fit);
    for (const page of pages) {
      const sheet = document.createElement('div');
      sheet.className = 'print-page';
      sheet.style.backgroundColor = pic.bg;
      const clip = document.createElement('div');
      clip.className = 'print-clip';
      clip.style.height = page.bottom - page.top + 'px';
      if (fit < 1) {
        clip.style.width = pic.vw + 'px';
        clip.style.transformOrigin = '0 0';
        clip.style.transform = 'scale(' + fit + ')';
      }
      const imgs = [];
      for (const i of printPages.commandsOn(pic, page)) {
        const kind = pic.op[i];
        if (kind === picture.OP_IMG) imgs.push(i);
        else {
          const node = kind === picture.OP_TEXT ? textNode(pic, i, page.top) : boxNode(pic, i, page.top);
          if (node) clip.appendChild(node);
        }
      }
      // Images go over the text and boxes, as the painter draws them.
      for (const i of imgs) clip.appendChild(imageNode(pic, i, page.top, pending, wanted));
      sheet.appendChild(clip);
      container.appendChild(sheet);
    }
    container.dataset.pages = String(pages.length);
    let timer = 0;
    const late = new Promise((resolve) => { timer = setTimeout(resolve, IMAGE_WAIT_MS); });
    return Promise.race([Promise.all(pending), late]).finally(() => clearTimeout(timer));
  }

  // Prints the active tab's page.
  async function print() {
    const my = ++seq;
    const tab = deps.activeTab();
    const entry = tab ? tab.entries[tab.ei] : null;
    const html = entry ? deps.entryHtml(entry) : null;
    if (!tab || html === null || tab.loading) {
      deps.toast('页面尚未加载完成，无法打印', true);
      return;
    }
    deps.setStatus('正在准备打印…');
    let pic;
    try {
      pic = await deps.renderer.pictureForPaper(tab, html, printPages.PAPER_WIDTH);
    } catch (e) {
      if (my === seq) deps.setStatus('');
      deps.toast('打印失败：' + (e && e.message ? e.message : String(e)), true);
      return;
    }
    if (my !== seq) return;
    if (!pic) {
      deps.setStatus('');
      deps.toast('打印已取消', true);
      return;
    }
    await build(pic, () => my === seq);
    if (my !== seq) return;
    builtFor = { entry, html };
    deps.setStatus('');
    container.dataset.ready = String(my);
    if (host.desktop) {
      try {
        await host.invoke('ovixSR_print', {});
      } catch (e) {
        deps.toast('打印失败：' + (e && e.message ? e.message : String(e)), true);
      }
    } else {
      deps.print();
    }
  }

  // The browser's own print command (its menu, not ours) gives no time to lay the page out for
  // paper: unless the container already holds the active page, it gets the page as shown on
  // screen, scaled to the paper's width, rather than an earlier page's or none.
  function beforePrint() {
    const tab = deps.activeTab();
    const entry = tab ? tab.entries[tab.ei] : null;
    const html = entry ? deps.entryHtml(entry) : null;
    if (builtFor && builtFor.entry === entry && builtFor.html === html) return;
    const pic = deps.shownPicture();
    if (!pic || !entry) {
      clear();
      return;
    }
    ++seq;
    const my = seq;
    build(pic, () => my === seq);
    builtFor = { entry, html };
  }

  return { print, build, clear, beforePrint };
}
