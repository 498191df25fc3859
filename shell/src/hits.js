// The link hit layer over the canvas: one transparent element per link region, so that hover and
// hit testing are the web view's, and a click on one follows its link.
// Regions are in page pixels; the layer shows them at the picture's display scale.
// deps: layer, follow(href, event) with the region's href as written.
function createHitLayer(deps) {
  const { layer } = deps;
  let regions = [];
  let shownScale = 1;

  // res laid out at width lw, shown at `scale`.
  function buildHits(res, lw, scale) {
    const k = scale > 0 ? scale : 1;
    const H = picture.pageHeight(res);
    regions = picture.linkRegions(res);
    shownScale = k;
    layer.textContent = '';
    layer.style.width = lw * k + 'px';
    layer.style.height = H * k + 'px';
    const frag = document.createDocumentFragment();
    for (const r of regions) {
      const d = document.createElement('div');
      d.className = 'hit';
      d.style.cssText = 'left:' + r.x * k + 'px;top:' + r.y * k + 'px;width:' + r.w * k + 'px;height:' +
        r.h * k + 'px';
      d.dataset.href = r.href;
      frag.appendChild(d);
    }
    layer.appendChild(frag);
  }

  // The region under page point (x, y) of the shown page, or null.
  function linkAt(x, y) {
    return picture.linkAt(regions, x, y);
  }

  // Display pixels per page pixel of the shown page.
  function scale() {
    return shownScale;
  }

  function bind() {
    layer.addEventListener('click', (e) => {
      const hit = e.target.closest('.hit');
      if (!hit || !hit.dataset.href) return;
      e.preventDefault();
      deps.follow(hit.dataset.href, e);
    });
  }

  return { buildHits, linkAt, scale, bind };
}
