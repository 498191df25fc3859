// The link hit layer over the canvas: one transparent element per link region, so that hover and
// hit testing are the web view's, and a click on one follows its link.
// deps: layer, pagebox, follow(href, event) with the region's href as written.
function createHitLayer(deps) {
  const { layer, pagebox } = deps;
  let regions = [];

  function buildHits(res) {
    const vw = Math.max(200, pagebox.clientWidth);
    const H = picture.pageHeight(res);
    regions = picture.linkRegions(res);
    layer.textContent = '';
    layer.style.width = vw + 'px';
    layer.style.height = H + 'px';
    const frag = document.createDocumentFragment();
    for (const r of regions) {
      const d = document.createElement('div');
      d.className = 'hit';
      d.style.cssText = 'left:' + r.x + 'px;top:' + r.y + 'px;width:' + r.w + 'px;height:' + r.h + 'px';
      d.dataset.href = r.href;
      frag.appendChild(d);
    }
    layer.appendChild(frag);
  }

  // The region under page point (x, y) of the shown page, or null.
  function linkAt(x, y) {
    return picture.linkAt(regions, x, y);
  }

  function bind() {
    layer.addEventListener('click', (e) => {
      const hit = e.target.closest('.hit');
      if (!hit || !hit.dataset.href) return;
      e.preventDefault();
      deps.follow(hit.dataset.href, e);
    });
  }

  return { buildHits, linkAt, bind };
}
