import { imageReflow } from './image_reflow.js';

// The pictures of recently shown tabs, so that going back to a tab shows its page without laying
// it out again. Each tab keeps at most one: the picture of the entry it last showed, with the HTML
// it was laid out from. It goes when the tab shows another entry, when the entry's HTML changes,
// and when the tab closes; the least recently shown go first once the pictures together pass the
// budget. A picture laid out at another width or scale stays until its tab shows something else,
// but is not used. No DOM, so node loads this file too.
export const tabPictures = (function () {
  // Rough bytes of one plain record (a form control, an outline entry) and of one cached string.
  const RECORD_BYTES = 160;
  const CACHED_STRING_BYTES = 96;

  function arrayBytes(a) {
    return a && typeof a.byteLength === 'number' ? a.byteLength : 0;
  }

  function indexBytes(index) {
    return index ? arrayBytes(index.starts) + arrayBytes(index.items) + arrayBytes(index.stamp) : 0;
  }

  function listLength(v) {
    return Array.isArray(v) ? v.length : 0;
  }

  // The memory a picture holds, in bytes: its arrays, its string table and indexes, and an
  // estimate for its records and decoded strings.
  function sizeOf(pic) {
    if (!pic) return 0;
    let bytes = 0;
    for (const k of ['op', 'x', 'y', 'w', 'h', 'size', 'weight', 'flags', 'colour', 'text', 'family']) bytes += arrayBytes(pic[k]);
    if (pic.strings) bytes += arrayBytes(pic.strings.chars) + arrayBytes(pic.strings.offs);
    bytes += indexBytes(pic.index);
    const l = pic.links;
    if (l) {
      for (const k of ['x', 'y', 'w', 'h', 'href']) bytes += arrayBytes(l[k]);
      bytes += indexBytes(l.index);
    }
    const records = listLength(pic.forms) + listLength(pic.controls) + listLength(pic.a11y);
    bytes += records * RECORD_BYTES + listLength(pic.breaks) * 8;
    if (pic.cache instanceof Map) bytes += pic.cache.size * CACHED_STRING_BYTES;
    return bytes;
  }

  function sameSizes(a, b) {
    const na = a instanceof Map ? a.size : 0;
    const nb = b instanceof Map ? b.size : 0;
    if (na !== nb) return false;
    if (!na) return true;
    for (const [src, size] of a) {
      const other = b.get(src);
      if (!other || other[0] !== size[0] || other[1] !== size[1]) return false;
    }
    return true;
  }

  // True when every size of `laidOut` is in `images` too.
  function covers(images, laidOut) {
    if (!(laidOut instanceof Map) || !laidOut.size) return true;
    if (!(images instanceof Map)) return false;
    for (const src of laidOut.keys()) if (!images.has(src)) return false;
    return true;
  }

  // True when `pic` is what laying its page out at layout width w and display scale `scale`, with
  // the image sizes `images` (src -> [w, h], or null), would give: sizes that arrived since and
  // change no box need no layout.
  function laidOutAs(pic, w, scale, images) {
    if (!pic || pic.vw !== w || pic.scale !== scale) return false;
    if (sameSizes(pic.imageSizes, images)) return true;
    return covers(images, pic.imageSizes) && !imageReflow.layoutChanges(pic, images);
  }

  // The kept pictures, within `limit` bytes.
  function createKeeper(limit) {
    const kept = new Map(); // tab id -> { entry, html, pic, bytes }, least recently shown first
    let used = 0;

    function forget(tabId) {
      const rec = kept.get(tabId);
      if (!rec) return;
      kept.delete(tabId);
      used -= rec.bytes;
    }

    // Tab `tabId` shows `pic`, laid out from `html` for `entry`: it becomes the most recently
    // shown, and the least recently shown others go while the total is over the limit. A picture
    // larger than the whole budget is not kept.
    function keep(tabId, entry, html, pic) {
      forget(tabId);
      if (!entry || typeof html !== 'string' || !pic) return;
      const bytes = sizeOf(pic);
      if (bytes > limit) return;
      kept.set(tabId, { entry, html, pic, bytes });
      used += bytes;
      for (const id of kept.keys()) {
        if (used <= limit) break;
        forget(id);
      }
    }

    // The picture tab `tabId` last showed, when it is of `entry` laid out from `html`; the tab
    // becomes the most recently shown. A picture of another entry or HTML goes.
    function find(tabId, entry, html) {
      const rec = kept.get(tabId);
      if (!rec) return null;
      if (rec.entry !== entry || rec.html !== html) {
        forget(tabId);
        return null;
      }
      kept.delete(tabId);
      kept.set(tabId, rec);
      return rec.pic;
    }

    // Lets go of the pictures of tabs that are closed or show another entry, or whose entry's
    // HTML changed. tabs: the open tabs ({ id, entries, ei }).
    function prune(tabs) {
      if (!kept.size) return;
      const current = new Map();
      for (const t of tabs) current.set(t.id, t.entries ? t.entries[t.ei] : null);
      for (const [id, rec] of Array.from(kept)) {
        const entry = current.get(id);
        if (entry !== rec.entry || entry.html !== rec.html) forget(id);
      }
    }

    function clear() {
      kept.clear();
      used = 0;
    }

    return {
      keep, find, prune, forget, clear,
      used: () => used,
      tabs: () => Array.from(kept.keys())
    };
  }

  return { sizeOf, sameSizes, laidOutAs, createKeeper };
})();
