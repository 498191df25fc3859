// The engine's side of the page: runs the module (through the same glue the page would use) and
// turns each result document into a compact picture, so that the page's thread only paints.
// Messages in: {type: 'init', id, url}, {type: 'render', id, html, w, scale} and, for results made
// elsewhere, {type: 'parse', id, text, w, scale}. Out: {type: 'done', id, pic} (with the
// picture's buffers transferred; no picture for init) or {type: 'fail', id, err}.
self.window = self; // the glue registers itself on window
importScripts('wasm_glue.js');

function messageOf(e) {
  return (e && e.message) || String(e);
}

function finish(id, res, w, scale) {
  const pic = picture.build(res, w, scale);
  self.postMessage({ type: 'done', id: id, pic: pic }, picture.transferables(pic));
}

self.onmessage = (e) => {
  const m = e.data || {};
  if (m.type === 'init') {
    self.__ovixwasm.init(m.url).then(
      () => self.postMessage({ type: 'done', id: m.id }),
      (err) => self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) }));
    return;
  }
  let res;
  try {
    if (m.type === 'render') {
      res = self.__ovixwasm.render(m.html, m.w);
    } else if (m.type === 'parse') {
      res = typeof m.text === 'string' ? JSON.parse(m.text) : m.text;
      if (!res || res.ok !== true) throw new Error((res && res.err) || '渲染失败');
    } else {
      return;
    }
  } catch (err) {
    self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) });
    return;
  }
  try {
    finish(m.id, res, m.w, m.scale);
  } catch (err) {
    self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) });
  }
};
