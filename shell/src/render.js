// One render of an entry: the engine call of the edition, then the picture painted and the hit
// layer rebuilt. Only the latest render of the shell is shown; an older result is dropped.
// The page is laid out at the page box's width divided by its display scale (the font setting
// times the site's zoom) and painted scaled by it, so larger text takes more lines.
// deps: host, store, painter, hitLayer, zoom (levelFor, show), setStatus, pagebox, view, isOpen(tab).
function createRenderer(deps) {
  const { host, store, painter, hitLayer, pagebox, view } = deps;
  let paintSeq = 0; // renders requested

  function kernelRender(html, w) {
    if (host.desktop) {
      return host.invoke('ovixSR_page_render', { html: html, w: w })
        .then((text) => {
          const doc = typeof text === 'string' ? JSON.parse(text) : text;
          if (!doc || doc.ok !== true) throw new Error((doc && doc.err) || '渲染失败');
          return doc;
        });
    }
    return Promise.resolve().then(() => window.__ovixwasm.render(html, w));
  }

  async function renderToCanvas(tab, html, entry) {
    const seq = ++paintSeq;
    const vw = Math.max(200, pagebox.clientWidth);
    const zoom = deps.zoom.levelFor(entry ? entry.url : tab.url);
    const scale = picture.fontScale(store.setting('font')) * zoom;
    const lw = pageZoom.layoutWidth(vw, scale);
    let res;
    try {
      res = await kernelRender(html, lw);
    } catch (e) {
      if (deps.isOpen(tab) && seq === paintSeq) deps.setStatus('渲染失败：' + strings.errorText(e));
      return;
    }
    if (!deps.isOpen(tab) || seq !== paintSeq) return;
    const pic = picture.build(res, lw, scale);
    hitLayer.buildHits(res, lw, scale);
    painter.show(pic, entry);
    deps.zoom.show(zoom);
    deps.setStatus('');
    view.dataset.paintSeq = String(paintSeq);
    document.dispatchEvent(new CustomEvent('ovix-painted'));
  }

  return { kernelRender, renderToCanvas };
}
