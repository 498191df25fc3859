import { picture } from './picture.js';

// The link hit layer over the canvas: transparent elements over the link regions, so that hover
// and hit testing are the web view's, and a click on one follows its link. Only the regions in
// the rows around the visible part have elements (the same window of bands the canvas covers),
// so a page with many thousands of links costs a few hundred elements at a time.
// Regions are in page pixels; the layer shows them at the picture's display scale.
// deps: layer, pagebox, follow(href, event) with the region's href as written.
export function createHitLayer(deps) {
  const { layer, pagebox } = deps;
  let pic = null;
  let top = -1; // first page row of the rows that have elements

  function show(p) {
    pic = p;
    top = -1;
    layer.style.width = p.vw * p.scale + 'px';
    layer.style.height = p.H * p.scale + 'px';
    place(true);
  }

  // Gives elements to the regions in the canvas window of the current scroll position.
  function place(force) {
    if (!pic) return;
    const k = pic.scale;
    const w = picture.canvasWindow(pic.H, pagebox.clientHeight / k, pagebox.scrollTop / k);
    if (!force && w.top === top) return;
    top = w.top;
    const frag = document.createDocumentFragment();
    const list = picture.linksBetween(pic, w.top, w.top + w.height);
    for (let n = 0; n < list.length; n++) {
      const r = picture.link(pic, list[n]);
      const d = document.createElement('div');
      d.className = 'hit';
      d.style.cssText = 'left:' + r.x * k + 'px;top:' + r.y * k + 'px;width:' + r.w * k + 'px;height:' +
        r.h * k + 'px';
      d.dataset.href = r.href;
      frag.appendChild(d);
    }
    layer.textContent = '';
    layer.appendChild(frag);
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
      if (!hit || !hit.dataset.href) return;
      e.preventDefault();
      deps.follow(hit.dataset.href, e);
    });
    pagebox.addEventListener('scroll', () => place(false), { passive: true });
  }

  return { show, linkAt, scale, bind };
}
