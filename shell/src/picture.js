// The picture of one render result, ready to paint, in a compact form: one typed array per command
// field and one table holding every string, so that it can be built where the engine runs (a
// worker) and handed over without copying. Its commands and its link regions are indexed by
// horizontal bands of BAND page pixels, so that painting some rows, or finding the link under the
// pointer, visits only what reaches into them. No DOM, so node and workers load this file too.
//
// Reading a picture: count(pic), command(pic, i) for one command as a plain object, or the arrays
// themselves (op, x, y, w, h, size, weight, flags, colour, text, family) with str(pic, k)
// for string indices; linkCount(pic), link(pic, i), linkAt(pic, x, y), linksBetween(pic, a, b).
export const picture = (function () {
  const BAND = 256;
  const MARGIN = 2 * BAND; // page rows kept painted above and below the visible part

  // Command kinds in the op array.
  const OP_NONE = 0, OP_BG = 1, OP_BORDER = 2, OP_TEXT = 3, OP_IMG = 4;
  const OP_NAMES = ['', 'bg', 'border', 'text', 'img'];
  const OP_CODES = { bg: OP_BG, border: OP_BORDER, text: OP_TEXT, img: OP_IMG };
  // Bits of the flags array.
  const F_DEC = 1, F_MONO = 2;

  function num(v) {
    const n = +v;
    return Number.isFinite(n) ? n : 0;
  }

  // Display scale of the page font-size setting (the page zoom multiplies it).
  function fontScale(setting) {
    switch (setting) {
      case 'small': return 0.875;
      case 'large': return 1.15;
      default: return 1;
    }
  }

  function pageHeight(res) {
    return Math.max(0, num(res && res.height));
  }

  // Vertical extent of a text run with its baseline at y, generous enough for glyphs and underline.
  // Glyphs keep their laid-out size in page pixels, so the display scale plays no part.
  function textSpan(y, s, out) {
    const fs = s || 16;
    out[0] = y - fs * 1.3;
    out[1] = y + fs * 0.6 + 1;
  }

  function boxSpan(y, h, out) {
    out[0] = Math.min(y, y + h) - 1;
    out[1] = Math.max(y, y + h) + 1;
  }

  // For each band, the indices of the items reaching into it, in list order; an item wholly above
  // or below the page is in no band. spanOf(i, out) writes item i's vertical extent.
  function indexSpans(n, H, spanOf) {
    const bands = Math.max(1, Math.ceil(H / BAND));
    const first = new Int32Array(n);
    const last = new Int32Array(n);
    const counts = new Int32Array(bands + 1);
    const span = [0, 0];
    for (let i = 0; i < n; i++) {
      if (!spanOf(i, span) || span[1] <= 0 || span[0] >= H) { first[i] = -1; continue; }
      const b0 = Math.max(0, Math.floor(span[0] / BAND));
      const b1 = Math.min(bands - 1, Math.floor(span[1] / BAND));
      first[i] = b0;
      last[i] = b1;
      for (let b = b0; b <= b1; b++) counts[b + 1]++;
    }
    for (let b = 0; b < bands; b++) counts[b + 1] += counts[b];
    const items = new Int32Array(counts[bands]);
    const fill = counts.slice(0, bands);
    for (let i = 0; i < n; i++) {
      if (first[i] < 0) continue;
      for (let b = first[i]; b <= last[i]; b++) items[fill[b]++] = i;
    }
    return { bands: bands, starts: counts, items: items, stamp: new Uint32Array(n), stampSeq: 0 };
  }

  // Indices of the items reaching into bands b0..b1, in list order, each once.
  function commandsInBands(index, b0, b1) {
    const { starts, items } = index;
    if (b0 === b1) return items.subarray(starts[b0], starts[b0 + 1]);
    if (!index.stamp) index.stamp = new Uint32Array(index.size || 0);
    const stamp = index.stamp;
    const mark = ++index.stampSeq;
    const out = [];
    for (let b = b0; b <= b1; b++) {
      for (let k = starts[b]; k < starts[b + 1]; k++) {
        const i = items[k];
        if (stamp[i] !== mark) { stamp[i] = mark; out.push(i); }
      }
    }
    out.sort((a, b) => a - b);
    return out;
  }

  function itemsBetween(index, count, a, b) {
    const b0 = Math.max(0, Math.floor(a / BAND));
    const b1 = Math.min(index.bands - 1, Math.floor((b - 0.001) / BAND));
    if (b0 > b1 || !count) return [];
    return commandsInBands(index, b0, b1);
  }

  // Indices of the commands that may paint into page rows [a, b), in list order.
  function commandsBetween(pic, a, b) {
    return itemsBetween(pic.index, pic.n, a, b);
  }

  // Indices of the link regions reaching into page rows [a, b), in list order.
  function linksBetween(pic, a, b) {
    return itemsBetween(pic.links.index, pic.links.n, a, b);
  }

  // The page rows the canvas covers for a scroll position: the visible part plus MARGIN above and
  // below, in whole bands, or the whole page when that is no taller.
  function canvasWindow(H, viewHeight, scrollTop) {
    const want = Math.ceil((viewHeight + 2 * MARGIN) / BAND) * BAND;
    if (H <= want) return { top: 0, height: H };
    const maxTop = Math.ceil((H - want) / BAND) * BAND;
    const top = Math.floor((scrollTop - MARGIN) / BAND) * BAND;
    return { top: Math.min(maxTop, Math.max(0, top)), height: want };
  }

  function hrefText(v) {
    return v === undefined || v === null ? '' : String(v);
  }

  // The link regions that can be hit: those with an area, in list order, later ones on top.
  function linkRegions(res) {
    const links = Array.isArray(res && res.links) ? res.links : [];
    const out = [];
    for (const l of links) {
      if (!l) continue;
      const w = num(l.w), h = num(l.h);
      if (!(w > 0 && h > 0)) continue;
      out.push({ x: num(l.x), y: num(l.y), w: w, h: h, href: hrefText(l.href) });
    }
    return out;
  }

  function inRect(x, y, rx, ry, rw, rh) {
    return x >= rx && x < rx + rw && y >= ry && y < ry + rh;
  }

  // The topmost of a list of regions under page point (x, y), or null.
  function regionAt(regions, x, y) {
    for (let i = regions.length - 1; i >= 0; i--) {
      const r = regions[i];
      if (inRect(x, y, r.x, r.y, r.w, r.h)) return r;
    }
    return null;
  }

  // --- the string table ---

  // Collects strings into one UTF-16 buffer; repeated strings (colours, families, addresses) can
  // share one entry.
  function createStringTable(expectedChars) {
    let chars = new Uint16Array(Math.max(1024, expectedChars | 0));
    let offs = new Uint32Array(1024);
    let count = 0, used = 0;
    const shared = new Map();

    function add(s) {
      const len = s.length;
      if (used + len > chars.length) {
        const grown = new Uint16Array(Math.max(chars.length * 2, used + len));
        grown.set(chars.subarray(0, used));
        chars = grown;
      }
      if (count + 2 > offs.length) {
        const grown = new Uint32Array(offs.length * 2);
        grown.set(offs);
        offs = grown;
      }
      for (let k = 0; k < len; k++) chars[used + k] = s.charCodeAt(k);
      used += len;
      count++;
      offs[count] = used;
      return count - 1;
    }

    function addShared(s) {
      let k = shared.get(s);
      if (k === undefined) { k = add(s); shared.set(s, k); }
      return k;
    }

    function finish() {
      return { chars: chars.slice(0, used), offs: offs.slice(0, count + 1) };
    }

    return { add, addShared, finish };
  }

  const utf16 = typeof TextDecoder === 'function' ? new TextDecoder('utf-16le') : null;

  // String k of a picture's table ('' for -1).
  function str(pic, k) {
    if (k < 0) return '';
    const cache = pic.cache || (pic.cache = new Map());
    let s = cache.get(k);
    if (s !== undefined) return s;
    const { chars, offs } = pic.strings;
    const a = offs[k], b = offs[k + 1];
    if (b - a < 2048 || !utf16) {
      s = '';
      for (let p = a; p < b; p += 2048) s += String.fromCharCode.apply(null, chars.subarray(p, Math.min(b, p + 2048)));
    } else {
      s = utf16.decode(chars.subarray(a, b));
    }
    if (cache.size > 4096) cache.clear();
    cache.set(k, s);
    return s;
  }

  // The whole string table as one string, in which string k spans offs[k] to offs[k + 1]: every
  // string of a large picture at once, without a decode per string.
  function allStrings(pic) {
    const { chars, offs } = pic.strings;
    const end = offs[offs.length - 1] || 0;
    if (utf16) return utf16.decode(chars.subarray(0, end));
    let s = '';
    for (let p = 0; p < end; p += 2048) s += String.fromCharCode.apply(null, chars.subarray(p, Math.min(end, p + 2048)));
    return s;
  }

  // allStrings as a job that pauses between pieces of a quarter million characters.
  function* allStringsSteps(pic) {
    const { chars, offs } = pic.strings;
    const end = offs[offs.length - 1] || 0;
    const PIECE = 1 << 18;
    const decoder = utf16 ? new TextDecoder('utf-16le') : null; // its own: a piece may end inside a pair
    let s = '';
    for (let p = 0; p < end; p += PIECE) {
      if (p) yield;
      const q = Math.min(end, p + PIECE);
      if (decoder) s += decoder.decode(chars.subarray(p, q), { stream: q < end });
      else for (let r = p; r < q; r += 2048) s += String.fromCharCode.apply(null, chars.subarray(r, Math.min(q, r + 2048)));
    }
    return s;
  }

  // --- building ---

  // The document's background, for the canvas under the page and the page area below a short
  // page: the body's fill, which is the first command and covers the whole page; white without.
  function pageBackground(res) {
    const cmds = Array.isArray(res && res.cmds) ? res.cmds : [];
    const c = cmds[0];
    if (!c || c.op !== 'bg' || typeof c.c !== 'string' || !/^#[0-9a-fA-F]{6}$/.test(c.c)) return '#ffffff';
    return num(c.w) >= num(res.width) && num(c.h) >= pageHeight(res) ? c.c.toLowerCase() : '#ffffff';
  }

  // --- forms ---

  function recordText(v) {
    return typeof v === 'string' ? v : v === undefined || v === null ? '' : String(v);
  }

  function recordIndex(v) {
    return Number.isInteger(v) && v >= 0 ? v : -1;
  }

  function plainObjects(list) {
    return Array.isArray(list) ? list.filter((o) => o !== null && typeof o === 'object') : [];
  }

  // A result document's forms and controls (reading mode; none in exact mode), as plain objects
  // with exactly the members the engine writes, each of its kind: numbers, strings, booleans.
  function formRecords(res) {
    const forms = plainObjects(res && res.forms).map((f) => ({
      action: recordText(f.action), method: recordText(f.method), enctype: recordText(f.enctype), charset: recordText(f.charset), target: recordText(f.target)
    }));
    const controls = plainObjects(res && res.controls).map((c) => ({
      form: recordIndex(c.form), kind: recordText(c.kind), name: recordText(c.name), value: recordText(c.value), text: recordText(c.text),
      checked: c.checked === true, placeholder: recordText(c.placeholder), label: recordText(c.label),
      options: plainObjects(c.options).map((o) => ({
        label: recordText(o.label), value: recordText(o.value), selected: o.selected === true, disabled: o.disabled === true, group: recordText(o.group)
      })),
      x: num(c.x), y: num(c.y), w: num(c.w), h: num(c.h), disabled: c.disabled === true, readonly: c.readonly === true,
      maxlength: recordIndex(c.maxlength), autofocus: c.autofocus === true,
      formaction: recordText(c.formaction), formmethod: recordText(c.formmethod), formenctype: recordText(c.formenctype)
    }));
    return { forms, controls };
  }

  // A result document's outline and forced page breaks (reading mode; none in exact mode): the
  // entries as plain objects { role, depth, x, y, w, h, name }, the breaks as ascending numbers.
  function outlineRecords(res) {
    const a11y = plainObjects(res && res.a11y).map((e) => ({
      role: recordText(e.role), depth: recordIndex(e.depth), x: num(e.x), y: num(e.y), w: num(e.w), h: num(e.h), name: recordText(e.name)
    }));
    const breaks = (Array.isArray(res && res.breaks) ? res.breaks : []).map(num).filter((y) => y > 0).sort((a, b) => a - b);
    return { a11y, breaks };
  }

  // The compact picture of a result document for a page laid out at width vw and shown at `scale`
  // (page pixels are drawn scale times as large; glyphs keep their laid-out size in page pixels).
  function build(res, vw, scale) {
    const H = pageHeight(res);
    const cmds = Array.isArray(res && res.cmds) ? res.cmds : [];
    const n = cmds.length;
    const op = new Uint8Array(n);
    const x = new Float32Array(n), y = new Float32Array(n), w = new Float32Array(n), h = new Float32Array(n);
    const size = new Float32Array(n); // text: font size; bg: corner radius
    const weight = new Uint16Array(n);
    const flags = new Uint8Array(n);
    const colour = new Int32Array(n).fill(-1);
    const text = new Int32Array(n).fill(-1); // text: the run; img: the address
    const family = new Int32Array(n).fill(-1);
    const table = createStringTable(n * 8);
    for (let i = 0; i < n; i++) {
      const c = cmds[i];
      if (!c || typeof c !== 'object') continue;
      const code = OP_CODES[c.op] || OP_NONE;
      op[i] = code;
      x[i] = num(c.x);
      y[i] = num(c.y);
      if (c.c !== undefined && c.c !== null && c.c !== '') colour[i] = table.addShared(String(c.c));
      if (code === OP_TEXT) {
        size[i] = num(c.s);
        weight[i] = Math.max(0, Math.min(65535, num(c.w)));
        const fam = c.fam === undefined || c.fam === null ? '' : String(c.fam);
        family[i] = table.addShared(fam);
        let f = c.dec === true ? F_DEC : 0;
        if (fam === 'monospace') f |= F_MONO;
        flags[i] = f;
        text[i] = table.add(c.t === undefined || c.t === null ? '' : String(c.t));
      } else {
        w[i] = num(c.w);
        h[i] = num(c.h);
        if (code === OP_BG) size[i] = num(c.r);
        if (code === OP_IMG) text[i] = table.addShared(c.src === undefined || c.src === null ? '' : String(c.src));
      }
    }
    const skip = (i) => cmds[i] === null || typeof cmds[i] !== 'object';
    const regions = linkRegions(res);
    const ln = regions.length;
    const links = { n: ln, x: new Float32Array(ln), y: new Float32Array(ln), w: new Float32Array(ln), h: new Float32Array(ln), href: new Int32Array(ln) };
    regions.forEach((r, i) => {
      links.x[i] = r.x; links.y[i] = r.y; links.w[i] = r.w; links.h[i] = r.h;
      links.href[i] = table.addShared(r.href);
    });
    const { forms, controls } = formRecords(res);
    const { a11y, breaks } = outlineRecords(res);
    return assemble({
      vw: vw, H: H, scale: scale, n: n, title: res && typeof res.title === 'string' ? res.title : '',
      bg: pageBackground(res), op, x, y, w, h, size, weight, flags, colour, text, family,
      strings: table.finish(), links: links, forms: forms, controls: controls, a11y: a11y, breaks: breaks
    }, skip);
  }

  // A picture from its filled command and link arrays: the band indexes added. skip(i), when
  // given, tells the commands that are no command at all (they are in no band).
  function assemble(p, skip) {
    const { op, y, h, size } = p;
    const index = indexSpans(p.n, p.H, (i, out) => {
      if (skip && skip(i)) return false;
      if (op[i] === OP_TEXT) textSpan(y[i], size[i], out);
      else boxSpan(y[i], h[i], out);
      return true;
    });
    const links = p.links;
    // The stored numbers are 32-bit, as the engine writes them; index what is stored.
    links.index = indexSpans(links.n, p.H, (i, out) => { out[0] = links.y[i]; out[1] = links.y[i] + links.h[i]; return true; });
    delete links.index.stamp;
    delete index.stamp;
    index.size = p.n;
    links.index.size = links.n;
    p.scale = p.scale > 0 ? p.scale : 1;
    p.reading = p.reading === true; // laid out in reading mode: runs drawn in their families
    p.forms = Array.isArray(p.forms) ? p.forms : [];
    p.controls = Array.isArray(p.controls) ? p.controls : [];
    p.a11y = Array.isArray(p.a11y) ? p.a11y : [];
    p.breaks = Array.isArray(p.breaks) ? p.breaks : [];
    p.index = index;
    return p;
  }

  // The buffers of a picture, for handing it to another thread without a copy.
  function transferables(pic) {
    const out = [];
    for (const k of ['op', 'x', 'y', 'w', 'h', 'size', 'weight', 'flags', 'colour', 'text', 'family']) out.push(pic[k].buffer);
    out.push(pic.strings.chars.buffer, pic.strings.offs.buffer, pic.index.starts.buffer, pic.index.items.buffer);
    const l = pic.links;
    out.push(l.x.buffer, l.y.buffer, l.w.buffer, l.h.buffer, l.href.buffer, l.index.starts.buffer, l.index.items.buffer);
    return out;
  }

  // --- reading ---

  function count(pic) {
    return pic.n;
  }

  // Command i as a plain object: op, x, y, w, h, and by kind r (bg), text, size, weight, family,
  // colour, dec (text), src (img). colour is '' when the engine gave none.
  function command(pic, i) {
    const kind = pic.op[i];
    const c = { op: OP_NAMES[kind], x: pic.x[i], y: pic.y[i], w: pic.w[i], h: pic.h[i], colour: str(pic, pic.colour[i]) };
    if (kind === OP_BG) c.r = pic.size[i];
    if (kind === OP_TEXT) {
      c.text = str(pic, pic.text[i]);
      c.size = pic.size[i];
      c.weight = pic.weight[i];
      c.family = str(pic, pic.family[i]);
      c.dec = (pic.flags[i] & F_DEC) !== 0;
    }
    if (kind === OP_IMG) c.src = str(pic, pic.text[i]);
    return c;
  }

  function linkCount(pic) {
    return pic.links.n;
  }

  function link(pic, i) {
    const l = pic.links;
    return { x: l.x[i], y: l.y[i], w: l.w[i], h: l.h[i], href: str(pic, l.href[i]), index: i };
  }

  // The topmost link region under page point (x, y) of a picture, or null; with a list of
  // regions instead of a picture, the topmost of the list.
  function linkAt(pic, x, y) {
    if (Array.isArray(pic)) return regionAt(pic, x, y);
    if (!pic || !pic.links.n || y < 0 || y >= pic.H) return null;
    const l = pic.links;
    const b = Math.min(l.index.bands - 1, Math.floor(y / BAND));
    const { starts, items } = l.index;
    for (let k = starts[b + 1] - 1; k >= starts[b]; k--) {
      const i = items[k];
      if (inRect(x, y, l.x[i], l.y[i], l.w[i], l.h[i])) return link(pic, i);
    }
    return null;
  }

  return {
    BAND, MARGIN, OP_NONE, OP_BG, OP_BORDER, OP_TEXT, OP_IMG, F_DEC, F_MONO,
    num, fontScale, pageHeight, commandsInBands, commandsBetween, linksBetween,
    canvasWindow, linkRegions, linkAt, pageBackground, formRecords, outlineRecords, build, assemble, createStringTable, transferables, str, allStrings, allStringsSteps, count,
    command, linkCount, link
  };
})();
