// The text a PDF shows, well enough to tell whether a page's words reached it: the content
// streams' shown strings decoded through the ToUnicode map of the font selected for each
// (Chromium's and cairo's PDFs both set text as glyph codes with such a map). Objects packed
// into object streams are not read.
// Used by the web edition's print test and, as `node pdf_text.js FILE WORD`, by the desktop's
// (exit status 0 when the PDF shows WORD).
'use strict';
const fs = require('fs');
const zlib = require('zlib');

// The objects of a PDF: number -> { dict, body } with the stream decoded (latin1 strings).
function objects(pdf) {
  const text = pdf.toString('latin1');
  const out = new Map();
  const re = /(\d+)\s+\d+\s+obj\b/g;
  let m;
  while ((m = re.exec(text))) {
    const from = m.index + m[0].length;
    const streamAt = text.indexOf('stream', from);
    const endAt = text.indexOf('endobj', from);
    if (endAt < 0) break;
    const obj = { dict: text.slice(from, streamAt >= 0 && streamAt < endAt ? streamAt : endAt), body: '' };
    if (streamAt >= 0 && streamAt < endAt) {
      const start = streamAt + (text[streamAt + 6] === '\r' ? 8 : 7);
      const length = /\/Length\s+(\d+)(?!\s+\d+\s+R)/.exec(obj.dict);
      let end = length ? start + Number(length[1]) : text.lastIndexOf('endstream', endAt);
      if (end < start || end > endAt) end = text.lastIndexOf('endstream', endAt);
      let raw = pdf.subarray(start, end);
      if (/FlateDecode/.test(obj.dict)) {
        try { raw = zlib.inflateSync(raw); } catch (_) { raw = Buffer.alloc(0); }
      }
      obj.body = raw.toString('latin1');
    }
    out.set(Number(m[1]), obj);
    re.lastIndex = endAt;
  }
  return out;
}

function hexString(hex) {
  let s = '';
  for (let i = 0; i + 4 <= hex.length; i += 4) s += String.fromCharCode(parseInt(hex.slice(i, i + 4), 16));
  return s;
}

// A ToUnicode map: { width (hex digits per code), map: Map(code -> text) }.
function cmapOf(body) {
  const map = new Map();
  let width = 0;
  for (const block of body.match(/beginbfchar[\s\S]*?endbfchar/g) || []) {
    for (const [, src, dst] of block.matchAll(/<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]*)>/g)) {
      width = src.length;
      map.set(parseInt(src, 16), hexString(dst));
    }
  }
  for (const block of body.match(/beginbfrange[\s\S]*?endbfrange/g) || []) {
    for (const [, a, b, rest] of block.matchAll(/<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*(<[0-9a-fA-F]*>|\[[^\]]*\])/g)) {
      width = a.length;
      const lo = parseInt(a, 16), hi = parseInt(b, 16);
      if (rest[0] === '[') {
        const list = rest.match(/<([0-9a-fA-F]*)>/g) || [];
        list.forEach((d, k) => map.set(lo + k, hexString(d.slice(1, -1))));
      } else {
        const first = hexString(rest.slice(1, -1));
        for (let c = lo; c <= hi && c - lo < 65536; c++) {
          map.set(c, first.slice(0, -1) + String.fromCharCode(first.charCodeAt(first.length - 1) + (c - lo)));
        }
      }
    }
  }
  return width ? { width, map } : null;
}

// The font names of the resource dictionaries -> their ToUnicode maps.
function fontMaps(objs) {
  const byObject = new Map();
  for (const [n, o] of objs) {
    const ref = /\/ToUnicode\s+(\d+)\s+\d+\s+R/.exec(o.dict);
    const cmap = ref && objs.has(Number(ref[1])) ? cmapOf(objs.get(Number(ref[1])).body) : null;
    if (cmap) byObject.set(n, cmap);
  }
  const byName = new Map();
  for (const o of objs.values()) {
    for (const [, inner] of o.dict.matchAll(/\/Font\s*<<([^>]*)>>/g)) {
      for (const [, name, n] of inner.matchAll(/\/([^\s/]+)\s+(\d+)\s+\d+\s+R/g)) {
        if (byObject.has(Number(n))) byName.set(name, byObject.get(Number(n)));
      }
    }
  }
  return byName;
}

// The text a content stream shows, each string decoded with the font selected at that point.
function shownText(body, maps) {
  let s = '';
  for (const block of body.match(/\bBT\b[\s\S]*?\bET\b/g) || []) {
    let cmap = null;
    for (const m of block.matchAll(/\/([^\s/<>\[\]()]+)\s+[-\d.]+\s+Tf\b|<([0-9a-fA-F\s]*)>|\(((?:\\.|[^\\)])*)\)/g)) {
      if (m[1] !== undefined) { cmap = maps.get(m[1]) || null; continue; }
      if (m[3] !== undefined) { s += m[3].replace(/\\(.)/g, '$1'); continue; }
      const hex = m[2].replace(/\s+/g, '');
      const w = cmap ? cmap.width : 2;
      for (let i = 0; i + w <= hex.length; i += w) {
        const code = parseInt(hex.slice(i, i + w), 16);
        s += cmap ? (cmap.map.get(code) || '') : String.fromCharCode(code);
      }
    }
    s += '\n';
  }
  return s;
}

// The text of every page content stream.
function pdfTexts(pdf) {
  const objs = objects(pdf);
  const maps = fontMaps(objs);
  const out = [];
  for (const o of objs.values()) {
    if (o.body && /\bBT\b/.test(o.body) && !o.body.includes('begincmap')) out.push(shownText(o.body, maps));
  }
  return out;
}

// Whether the PDF shows `word` (white space ignored: PDFs often place words instead of spaces).
function pdfShows(pdf, word) {
  const want = word.replace(/\s+/g, '');
  return pdfTexts(pdf).some((t) => t.replace(/\s+/g, '').includes(want));
}

module.exports = { pdfTexts, pdfShows };

if (require.main === module) {
  const [file, word] = process.argv.slice(2);
  process.exit(file && word && pdfShows(fs.readFileSync(file), word) ? 0 : 1);
}
