import { picture } from './picture.js';
import { resultKeys } from './result_keys.js';

// Reads a result document straight from its UTF-8 bytes into a compact picture, without making
// an object per command first. The engine writes one fixed form (keys in one order, no spaces,
// numbers with at most two decimals), so this reader knows only that form: anything else (a
// failure document, a number it does not know, bytes that are not UTF-8) makes it give up with
// null, and the caller then reads the text with JSON.parse and picture.build, which give the same
// picture for every document this reader takes. It also fetches and unpacks the results the
// desktop program keeps packed for the render worker. No DOM, so workers and node load this file.
export const resultScan = (function () {
  const { OP_BG, OP_BORDER, OP_TEXT, OP_IMG, F_DEC, F_MONO } = picture;
  const GIVE_UP = { reason: 'not the engine form' };

  function bytesOf(s) {
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  }
  const bytesOfItem = (item) => Object.fromEntries(Object.entries(item).map(([k, v]) => [k, bytesOf(v)]));
  const DOC = bytesOfItem(resultKeys.ITEMS.document), BG = bytesOfItem(resultKeys.ITEMS.bg);
  const BORDER = bytesOfItem(resultKeys.ITEMS.border), TEXT = bytesOfItem(resultKeys.ITEMS.text);
  const IMG = bytesOfItem(resultKeys.ITEMS.img), LINK = bytesOfItem(resultKeys.ITEMS.link);
  const YES = bytesOf('true'), NO = bytesOf('false');
  const TENS = [1, 10, 100];

  let b = null; // the document's bytes
  let p = 0; // read position

  function lit(k) {
    const n = k.length;
    if (p + n > b.length) throw GIVE_UP;
    for (let i = 0; i < n; i++) if (b[p + i] !== k[i]) throw GIVE_UP;
    p += n;
  }

  function at(k) {
    const n = k.length;
    if (p + n > b.length) return false;
    for (let i = 0; i < n; i++) if (b[p + i] !== k[i]) return false;
    return true;
  }

  // A number as the engine writes it: an optional minus, digits, at most two decimals. The value
  // is the one JSON.parse gives: an exact integer, divided by 10 or 100 with a single rounding.
  function number() {
    const start = p;
    let neg = false;
    if (b[p] === 45) { neg = true; p++; }
    let m = 0, digits = 0, c = b[p];
    while (c >= 48 && c <= 57) { m = m * 10 + (c - 48); digits++; c = b[++p]; }
    if (digits === 0 || (digits > 1 && b[start + (neg ? 1 : 0)] === 48)) throw GIVE_UP;
    let k = 0;
    if (c === 46) {
      c = b[++p];
      while (c >= 48 && c <= 57) { m = m * 10 + (c - 48); k++; c = b[++p]; }
      if (k === 0 || k > 2) throw GIVE_UP;
    }
    if (c === 101 || c === 69) throw GIVE_UP;
    let v;
    if (digits + k > 15) {
      let t = '';
      for (let i = start; i < p; i++) t += String.fromCharCode(b[i]);
      v = Number(t);
    } else {
      v = k ? m / TENS[k] : m;
    }
    return neg ? -v : v;
  }

  // --- strings ---

  let chars = new Uint16Array(0); // the table's characters
  let used = 0;
  let scratch = new Uint16Array(256); // a shared string's characters while it is read

  function room(need) {
    if (need <= chars.length) return;
    const grown = new Uint16Array(Math.max(need, chars.length * 2));
    grown.set(chars.subarray(0, used));
    chars = grown;
  }

  function hexDigit(c) {
    if (c >= 48 && c <= 57) return c - 48;
    if (c >= 97 && c <= 102) return c - 87;
    if (c >= 65 && c <= 70) return c - 55;
    throw GIVE_UP;
  }

  // Reads the string at p into `out` from `o` on (as UTF-16, escapes undone, as JSON.parse reads
  // it), growing it through `grow(need)`; returns the new end. Gives up on ill-formed UTF-8.
  function stringInto(out, o, grow) {
    if (b[p] !== 34) throw GIVE_UP;
    p++;
    const end = b.length;
    for (;;) {
      if (p >= end) throw GIVE_UP;
      if (o + 2 > out.length) out = grow(o + 2);
      let c = b[p++];
      if (c === 34) return o;
      if (c < 0x80) {
        if (c === 92) {
          const e = b[p++];
          switch (e) {
            case 34: case 92: case 47: c = e; break;
            case 98: c = 8; break;
            case 102: c = 12; break;
            case 110: c = 10; break;
            case 114: c = 13; break;
            case 116: c = 9; break;
            case 117:
              if (p + 4 > end) throw GIVE_UP;
              c = (hexDigit(b[p]) << 12) | (hexDigit(b[p + 1]) << 8) | (hexDigit(b[p + 2]) << 4) | hexDigit(b[p + 3]);
              p += 4;
              break;
            default: throw GIVE_UP;
          }
        } else if (c < 0x20) {
          throw GIVE_UP;
        }
        out[o++] = c;
      } else if (c >= 0xc2 && c <= 0xdf) {
        const c1 = b[p++];
        if ((c1 & 0xc0) !== 0x80) throw GIVE_UP;
        out[o++] = ((c & 0x1f) << 6) | (c1 & 0x3f);
      } else if (c >= 0xe0 && c <= 0xef) {
        const c1 = b[p], c2 = b[p + 1];
        if ((c1 & 0xc0) !== 0x80 || (c2 & 0xc0) !== 0x80) throw GIVE_UP;
        const u = ((c & 0x0f) << 12) | ((c1 & 0x3f) << 6) | (c2 & 0x3f);
        if (u < 0x800 || (u >= 0xd800 && u <= 0xdfff)) throw GIVE_UP;
        out[o++] = u;
        p += 2;
      } else if (c >= 0xf0 && c <= 0xf4) {
        const c1 = b[p], c2 = b[p + 1], c3 = b[p + 2];
        if ((c1 & 0xc0) !== 0x80 || (c2 & 0xc0) !== 0x80 || (c3 & 0xc0) !== 0x80) throw GIVE_UP;
        const u = ((c & 0x07) << 18) | ((c1 & 0x3f) << 12) | ((c2 & 0x3f) << 6) | (c3 & 0x3f);
        if (u < 0x10000 || u > 0x10ffff) throw GIVE_UP;
        out[o++] = 0xd800 + ((u - 0x10000) >> 10);
        out[o++] = 0xdc00 + ((u - 0x10000) & 0x3ff);
        p += 3;
      } else {
        throw GIVE_UP;
      }
    }
  }

  function growScratch(need) {
    scratch = grown(scratch, Math.max(need, scratch.length * 2));
    return scratch;
  }

  function growChars(need) {
    room(need);
    return chars;
  }

  // The string at p as a JS string.
  function jsString() {
    const n = stringInto(scratch, 0, growScratch);
    let s = '';
    for (let i = 0; i < n; i += 4096) s += String.fromCharCode.apply(null, scratch.subarray(i, Math.min(n, i + 4096)));
    return s;
  }

  // --- the table's entries, numbered as picture.build numbers them ---

  let offs = new Uint32Array(0);
  let count = 0;
  let shared = null; // string -> entry
  let colours = null; // 0xrrggbb -> entry, for the usual "#rrggbb"

  function endEntry() {
    if (count + 2 > offs.length) {
      const grown = new Uint32Array(offs.length * 2);
      grown.set(offs);
      offs = grown;
    }
    count++;
    offs[count] = used;
    return count - 1;
  }

  function addShared(s) {
    let k = shared.get(s);
    if (k === undefined) {
      room(used + s.length);
      for (let i = 0; i < s.length; i++) chars[used + i] = s.charCodeAt(i);
      used += s.length;
      k = endEntry();
      shared.set(s, k);
    }
    return k;
  }

  function hexAt(i) {
    const c = b[i];
    if (c >= 48 && c <= 57) return c - 48;
    if (c >= 97 && c <= 102) return c - 87;
    return -1;
  }

  // A colour entry: "#rrggbb" in lower case by its number, anything else by its text; -1 for "".
  function colourEntry() {
    if (b[p] === 34 && b[p + 1] === 35 && b[p + 8] === 34) {
      let v = 0;
      for (let i = p + 2; i < p + 8; i++) {
        const d = hexAt(i);
        if (d < 0) { v = -1; break; }
        v = v * 16 + d;
      }
      if (v >= 0) {
        let k = colours.get(v);
        if (k === undefined) {
          let s = '';
          for (let i = p + 1; i < p + 8; i++) s += String.fromCharCode(b[i]);
          k = addShared(s);
          colours.set(v, k);
        }
        p += 9;
        return k;
      }
    }
    const s = jsString();
    return s === '' ? -1 : addShared(s);
  }

  // The last family's bytes and entry: runs mostly share the family of the run before.
  let famStart = 0, famEnd = 0, famEntry = -1, famMono = false;

  function familyEntry(flagsOut, i) {
    const start = p;
    let q = p + 1;
    while (q < b.length && b[q] !== 34 && b[q] !== 92) q++;
    if (b[q] === 34 && famEntry >= 0 && q + 1 - start === famEnd - famStart) {
      let same = true;
      for (let j = 0; j < q + 1 - start; j++) if (b[start + j] !== b[famStart + j]) { same = false; break; }
      if (same) {
        p = q + 1;
        if (famMono) flagsOut[i] |= F_MONO;
        return famEntry;
      }
    }
    const s = jsString();
    famStart = start; famEnd = p; famEntry = addShared(s); famMono = s === 'monospace';
    if (famMono) flagsOut[i] |= F_MONO;
    return famEntry;
  }

  // --- the document ---

  // A copy of typed array `a` in an array of the same type with room for n, the rest `fill`.
  function grown(a, n, fill = 0) {
    const g = new a.constructor(n);
    if (fill !== 0) g.fill(fill, a.length);
    g.set(a);
    return g;
  }

  // The picture of the document in `bytes`, laid out at width vw and shown at `scale`, as
  // picture.build would make it from the parsed document; null when the bytes are not in the
  // engine's form.
  function scan(bytes, vw, scale) {
    b = bytes;
    p = 0;
    chars = new Uint16Array(Math.max(1024, bytes.length >> 2));
    used = 0;
    offs = new Uint32Array(1024);
    count = 0;
    shared = new Map();
    colours = new Map();
    famEntry = -1;
    try {
      return read(vw, scale);
    } catch (e) {
      if (e === GIVE_UP) return null;
      throw e;
    } finally {
      b = null;
      chars = offs = null;
      shared = colours = null;
      scratch = new Uint16Array(256);
    }
  }

  function read(vw, scale) {
    lit(DOC.title);
    const title = jsString();
    lit(DOC.width);
    const width = number();
    lit(DOC.height);
    const height = number();
    lit(DOC.cmds);

    // Room for the commands, from an estimate of their number; grown when short.
    let cap = Math.max(64, Math.ceil(b.length / 90));
    let op = new Uint8Array(cap), flags = new Uint8Array(cap);
    let x = new Float32Array(cap), y = new Float32Array(cap), w = new Float32Array(cap), h = new Float32Array(cap);
    let size = new Float32Array(cap);
    let weight = new Uint16Array(cap);
    let colour = new Int32Array(cap).fill(-1), text = new Int32Array(cap).fill(-1), family = new Int32Array(cap).fill(-1);
    let n = 0;
    let bgEntry = -1;

    if (b[p] !== 93) {
      for (;;) {
        if (n === cap) {
          const c2 = cap * 2;
          op = grown(op, c2); flags = grown(flags, c2);
          x = grown(x, c2); y = grown(y, c2); w = grown(w, c2); h = grown(h, c2); size = grown(size, c2);
          weight = grown(weight, c2);
          colour = grown(colour, c2, -1); text = grown(text, c2, -1); family = grown(family, c2, -1);
          cap = c2;
        }
        const i = n++;
        let code, k;
        if (at(TEXT.x)) { code = OP_TEXT; k = TEXT; } else if (at(BG.x)) { code = OP_BG; k = BG; } else if (at(BORDER.x)) { code = OP_BORDER; k = BORDER; } else if (at(IMG.x)) { code = OP_IMG; k = IMG; } else throw GIVE_UP;
        p += k.x.length;
        op[i] = code;
        x[i] = number();
        lit(k.y);
        y[i] = number();
        if (code === OP_TEXT) {
          lit(k.s); size[i] = number();
          lit(k.c); colour[i] = colourEntry();
          lit(k.w); weight[i] = Math.max(0, Math.min(65535, number()));
          lit(k.fam); family[i] = familyEntry(flags, i);
          lit(k.t);
          used = stringInto(chars, used, growChars);
          text[i] = endEntry();
          lit(k.dec);
          if (at(YES)) { p += 4; flags[i] |= F_DEC; } else if (at(NO)) p += 5; else throw GIVE_UP;
          // The alignment is already in the run's position; nothing paints it.
          lit(k.al); number();
        } else {
          lit(k.w); const wv = number(); w[i] = wv;
          lit(k.h); const hv = number(); h[i] = hv;
          if (code === OP_IMG) {
            lit(k.src);
            text[i] = addShared(jsString());
          } else {
            lit(k.c);
            colour[i] = colourEntry();
            if (code === OP_BG) {
              lit(k.r); size[i] = number();
              // The body's fill, first and covering the whole page, is the page's background.
              if (i === 0 && wv >= width && hv >= Math.max(0, height)) bgEntry = colour[0];
            } else {
              // A border is painted as a frame of its rectangle; its side widths are skipped.
              lit(k.t); number(); lit(k.r); number(); lit(k.b); number(); lit(k.l); number();
            }
          }
        }
        lit(k.end);
        if (b[p] === 44) { p++; continue; }
        break;
      }
    }
    lit(DOC.links);

    let lcap = 64, ln = 0;
    let lx = new Float32Array(lcap), ly = new Float32Array(lcap), lw = new Float32Array(lcap), lh = new Float32Array(lcap);
    let href = new Int32Array(lcap);
    if (b[p] !== 93) {
      for (;;) {
        lit(LINK.x); const vx = number();
        lit(LINK.y); const vy = number();
        lit(LINK.w); const vw2 = number();
        lit(LINK.h); const vh = number();
        lit(LINK.href);
        const s = jsString();
        lit(LINK.end);
        if (vw2 > 0 && vh > 0) {
          if (ln === lcap) {
            lcap *= 2;
            lx = grown(lx, lcap); ly = grown(ly, lcap); lw = grown(lw, lcap); lh = grown(lh, lcap);
            href = grown(href, lcap);
          }
          lx[ln] = vx; ly[ln] = vy; lw[ln] = vw2; lh[ln] = vh;
          href[ln] = -2 - ln; // the entry is added after the commands' strings, below
          ln++;
          hrefs.push(s);
        }
        if (b[p] === 44) { p++; continue; }
        break;
      }
    }
    // Reading mode's forms, controls, outline and page breaks: a small tail, read whole.
    let forms = [], controls = [], a11y = [], breaks = [];
    if (at(DOC.forms)) {
      let tail;
      try {
        tail = JSON.parse('{' + strictUtf8.decode(b.subarray(p + 2)));
      } catch (e) {
        throw GIVE_UP;
      }
      if (!tail || !Array.isArray(tail.forms) || !Array.isArray(tail.controls)) throw GIVE_UP;
      ({ forms, controls } = picture.formRecords(tail));
      ({ a11y, breaks } = picture.outlineRecords(tail));
      p = b.length;
    } else {
      lit(DOC.end);
    }
    if (p !== b.length) throw GIVE_UP;
    for (let i = 0; i < ln; i++) href[i] = addShared(hrefs[i]);
    hrefs.length = 0;
    let bg = '#ffffff';
    if (bgEntry >= 0) {
      let c = '';
      for (let k = offs[bgEntry]; k < offs[bgEntry + 1]; k++) c += String.fromCharCode(chars[k]);
      if (/^#[0-9a-fA-F]{6}$/.test(c)) bg = c.toLowerCase();
    }

    return picture.assemble({
      vw: vw, H: Math.max(0, height), scale: scale, n: n, title: title, bg: bg,
      op: op.slice(0, n), x: x.slice(0, n), y: y.slice(0, n), w: w.slice(0, n), h: h.slice(0, n),
      size: size.slice(0, n), weight: weight.slice(0, n), flags: flags.slice(0, n),
      colour: colour.slice(0, n), text: text.slice(0, n), family: family.slice(0, n),
      strings: { chars: chars.slice(0, used), offs: offs.slice(0, count + 1) },
      links: { n: ln, x: lx.slice(0, ln), y: ly.slice(0, ln), w: lw.slice(0, ln), h: lh.slice(0, ln), href: href.slice(0, ln) },
      forms: forms, controls: controls, a11y: a11y, breaks: breaks
    });
  }

  const hrefs = [];

  const utf8 = typeof TextDecoder === 'function' ? new TextDecoder('utf-8') : null;
  const strictUtf8 = typeof TextDecoder === 'function' ? new TextDecoder('utf-8', { fatal: true }) : null;

  // The picture of a result document's bytes: read directly, or through JSON.parse when the
  // bytes are not in the engine's form. A failure document or an unreadable one throws.
  // `reading` says the engine laid the page out in reading mode (runs drawn in their families).
  function pictureOf(bytes, vw, scale, reading) {
    let pic = scan(bytes, vw, scale);
    if (!pic) {
      const res = JSON.parse(utf8.decode(bytes.slice()));
      if (!res || res.ok !== true) throw new Error((res && res.err) || '渲染失败');
      pic = picture.build(res, vw, scale);
    }
    pic.reading = reading === true;
    return pic;
  }

  // The same for a result document given as text (the desktop program's reply).
  function pictureOfText(text, vw, scale, reading) {
    if (typeof text !== 'string') throw new Error('渲染失败');
    return pictureOf(new TextEncoder().encode(text), vw, scale, reading);
  }

  // The text of a packed result: its length (4 bytes, little-endian) and one LZ4 block, as the
  // desktop program packs a result it keeps; null when the bytes are not such a pack.
  function unpack(src) {
    if (src.length < 4) return null;
    const size = (src[0] | (src[1] << 8) | (src[2] << 16) | (src[3] << 24)) >>> 0;
    const out = new Uint8Array(size);
    const end = src.length;
    let i = 4, o = 0;
    while (i < end) {
      const token = src[i++];
      let n = token >> 4;
      if (n === 15) { let b; do { b = src[i++]; n += b; } while (b === 255 && i < end); }
      if (i + n > end || o + n > size) return null;
      if (n > 32) out.set(src.subarray(i, i + n), o);
      else for (let k = 0; k < n; k++) out[o + k] = src[i + k];
      i += n;
      o += n;
      if (i >= end) break; // the last sequence has literals only
      const offset = src[i] | (src[i + 1] << 8);
      i += 2;
      let len = token & 15;
      if (len === 15) { let b; do { b = src[i++]; len += b; } while (b === 255 && i < end); }
      len += 4;
      const from = o - offset;
      if (offset === 0 || from < 0 || o + len > size) return null;
      if (offset >= len && len > 32) out.copyWithin(o, from, from + len);
      else for (let k = 0; k < len; k++) out[o + k] = out[from + k];
      o += len;
    }
    return o === size ? out : null;
  }

  // The bytes of a result document the desktop program keeps for one fetch of its address
  // (packed, as its type says: fewer bytes reach the page sooner).
  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error('渲染失败');
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (!/^application\/x-ovix-packed\b/i.test(response.headers.get('Content-Type') || '')) return bytes;
    const text = unpack(bytes);
    if (!text) throw new Error('渲染失败');
    return text;
  }

  return { scan, pictureOf, pictureOfText, unpack, fetchBytes };
})();
