import { linkOrder } from '../src/link_order.js';
import { picture } from '../src/picture.js';
import { resultScan } from '../src/result_scan.js';

// The engine's side of the page: runs the module (through the same glue the page would use) and
// turns each result document into a compact picture, so that the page's thread only paints.
// Messages in: {type: 'init', id, url or module (the engine module its page compiled)},
// {type: 'render', id, html, w, scale, mode, images} (mode 'reading' or 'reading-whole-pixels';
// absent, exact; images, optional, the natural sizes of the page's images: a Map of src ->
// [width, height]) and, for results made elsewhere, {type: 'fetch', id, url, w, scale, reading} (the
// result's address) or {type: 'parse', id, text, w, scale, reading}. Out: {type: 'done', id,
// pic} (with the picture's buffers transferred, and its link order worked out here, off the page's
// thread; no picture for init) or {type: 'fail', id, err}.
self.window = self; // the glue registers itself on window
importScripts('wasm_glue.js');

function messageOf(e) {
  return (e && e.message) || String(e);
}

function sendPicture(id, pic) {
  pic.linkOrder = linkOrder.of(pic);
  delete pic.cache; // the strings read here: the page's thread reads its own as it needs them
  self.postMessage({ type: 'done', id: id, pic: pic }, picture.transferables(pic).concat(linkOrder.transferables(pic.linkOrder)));
}

self.onmessage = (e) => {
  const m = e.data || {};
  if (m.type === 'init') {
    self.__ovixwasm.init(m.module || m.url).then(
      () => self.postMessage({ type: 'done', id: m.id }),
      (err) => self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) }));
    return;
  }
  if (m.type === 'fetch') {
    resultScan.fetchBytes(m.url).then((bytes) => resultScan.pictureOf(bytes, m.w, m.scale, m.reading === true)).then(
      (pic) => sendPicture(m.id, pic),
      (err) => self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) }));
    return;
  }
  let pic;
  try {
    if (m.type === 'render') {
      const reading = m.mode === 'reading' || m.mode === 'reading-whole-pixels';
      pic = self.__ovixwasm.renderBytes(m.html, m.w, (bytes) => resultScan.pictureOf(bytes, m.w, m.scale, reading), m.mode, m.images);
    } else if (m.type === 'parse') {
      pic = resultScan.pictureOfText(m.text, m.w, m.scale, m.reading === true);
    } else {
      return;
    }
  } catch (err) {
    self.postMessage({ type: 'fail', id: m.id, err: messageOf(err) });
    return;
  }
  sendPicture(m.id, pic);
};
