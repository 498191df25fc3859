// The bytes a form submission sends: its name-value pairs in the form's encoding, as
// application/x-www-form-urlencoded, multipart/form-data or text/plain. Browsers have no text
// encoder but UTF-8's, so the other encodings are inverted from TextDecoder once a character
// outside ASCII asks for them: single-byte ones from their 128 upper bytes, GBK and the other
// double-byte ones from one decode of every two-byte sequence, GB18030's four-byte sequences by
// a search over their pointers (they rise with the code point). A character the encoding lacks
// goes as "&#N;", as browsers send it. No DOM, so node loads this file too.
export const formEncoding = (function () {
  const GB_LABELS = ['gb2312', 'gbk', 'x-gbk', 'chinese', 'csgb2312', 'csiso58gb231280', 'gb_2312',
    'gb_2312-80', 'iso-ir-58'];
  // The names browsers send for _charset_ and use in the multipart header.
  const NAMES = {
    'utf-8': 'UTF-8', gbk: 'GBK', gb18030: 'gb18030', big5: 'Big5', shift_jis: 'Shift_JIS',
    'euc-jp': 'EUC-JP', 'euc-kr': 'EUC-KR', 'iso-2022-jp': 'ISO-2022-JP', 'koi8-r': 'KOI8-R', 'koi8-u': 'KOI8-U',
    ibm866: 'IBM866'
  };
  const DOUBLE_BYTE = ['gbk', 'gb18030', 'big5', 'shift_jis', 'euc-jp', 'euc-kr'];

  // The encoding a label names, as TextDecoder names it, or '' when none (or one that cannot
  // encode: the replacement encoding, UTF-16, the stateful ISO-2022-JP).
  function encodingOf(label) {
    const l = String(label || '').trim().toLowerCase();
    if (!l) return '';
    if (GB_LABELS.indexOf(l) >= 0) return 'gbk';
    let e = '';
    try { e = new TextDecoder(l).encoding; } catch (_) { return ''; }
    if (e === 'utf-16le' || e === 'utf-16be') return 'utf-8';
    if (e === 'iso-2022-jp' || e === 'replacement') return '';
    return e;
  }

  // The form's encoding: the first usable label of accept-charset, else the page's.
  function choose(acceptCharset, pageEncoding) {
    for (const label of String(acceptCharset || '').split(/[\t\n\f\r ]+/)) {
      const e = encodingOf(label);
      if (e) return e;
    }
    return encodingOf(pageEncoding) || 'utf-8';
  }

  function nameOf(encoding) {
    if (NAMES[encoding]) return NAMES[encoding];
    return /^iso-8859-/.test(encoding) ? encoding.toUpperCase() : encoding;
  }

  // --- inverted decoders ---

  const tables = new Map(); // encoding -> Map(code point -> byte array)

  // Decodes each byte sequence of `seqs` on its own line; a sequence that gives exactly one
  // character maps it, the first sequence for a character winning.
  function invert(encoding, seqs, into) {
    const bytes = [];
    for (const s of seqs) { for (const v of s) bytes.push(v); bytes.push(0x0a); }
    const lines = new TextDecoder(encoding).decode(new Uint8Array(bytes)).split('\n');
    seqs.forEach((s, k) => {
      const t = lines[k];
      if (t === undefined || t.length === 0 || t.indexOf('\ufffd') >= 0) return;
      const cp = t.codePointAt(0);
      if (t.length !== (cp > 0xffff ? 2 : 1) || cp < 0x80 || into.has(cp)) return;
      into.set(cp, s);
    });
  }

  function tableOf(encoding) {
    let t = tables.get(encoding);
    if (t) return t;
    t = new Map();
    const singles = [];
    for (let b = 0x80; b <= 0xff; b++) singles.push([b]);
    if (DOUBLE_BYTE.indexOf(encoding) < 0) {
      invert(encoding, singles, t);
    } else {
      if (encoding === 'gbk') t.set(0x20ac, [0x80]);
      if (encoding !== 'gbk' && encoding !== 'gb18030') invert(encoding, singles, t);
      // Big5's encoder leaves the Hong Kong extensions below lead 0xA1 to the characters that
      // have no other sequence.
      const leads = [];
      if (encoding === 'big5') for (let l = 0xa1; l <= 0xfe; l++) leads.push(l);
      for (let l = 0x81; l <= 0xfe; l++) if (encoding !== 'big5' || l < 0xa1) leads.push(l);
      const pairs = [];
      for (const l of leads) for (let tr = 0x40; tr <= 0xfe; tr++) if (tr !== 0x7f) pairs.push([l, tr]);
      invert(encoding, pairs, t);
      t.delete(0xe5e5); // never encoded, though a sequence decodes to it
    }
    tables.set(encoding, t);
    return t;
  }

  // GB18030's four-byte sequence of a code point, or null. Pointer 7457 is the one out of order.
  const gb4 = new Map();
  const gbDecoder = () => new TextDecoder('gb18030');
  function gbBytes(p) {
    return [Math.floor(p / 12600) + 0x81, Math.floor((p % 12600) / 1260) + 0x30, Math.floor((p % 1260) / 10) + 0x81, (p % 10) + 0x30];
  }
  function gbFour(cp) {
    if (cp >= 0x10000) return gbBytes(189000 + cp - 0x10000);
    if (cp === 0xe7c7) return gbBytes(7457);
    if (gb4.has(cp)) return gb4.get(cp);
    const d = gbDecoder();
    const at = (p) => {
      if (p === 7457) p = 7456;
      const s = d.decode(new Uint8Array(gbBytes(p)));
      return s.length === 1 ? s.charCodeAt(0) : -1;
    };
    let lo = 0, hi = 39419, found = null;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      const v = at(mid);
      if (v === cp && mid !== 7457) { found = gbBytes(mid); break; }
      if (v < 0) break;
      if (v < cp) lo = mid + 1; else hi = mid - 1;
    }
    gb4.set(cp, found);
    return found;
  }

  // A function from text to its bytes in `encoding`, characters it lacks as "&#N;".
  function encoder(encoding) {
    if (encoding === 'utf-8') {
      const te = new TextEncoder();
      return (s) => te.encode(s);
    }
    return (s) => {
      const out = [];
      let table = null;
      for (const ch of String(s)) {
        const cp = ch.codePointAt(0);
        if (cp < 0x80) { out.push(cp); continue; }
        if (!table) table = tableOf(encoding);
        let seq = table.get(cp);
        if (!seq && encoding === 'gb18030') seq = gbFour(cp);
        if (seq) { for (const v of seq) out.push(v); continue; }
        const ref = '&#' + (cp >= 0xd800 && cp <= 0xdfff ? 0xfffd : cp) + ';';
        for (let k = 0; k < ref.length; k++) out.push(ref.charCodeAt(k));
      }
      return Uint8Array.from(out);
    };
  }

  // --- serializers ---

  // Every line break as CR LF, as the form data set is sent.
  function crlf(s) {
    return String(s).replace(/\r\n|\r|\n/g, '\r\n');
  }

  const HEX = '0123456789ABCDEF';
  function percentBytes(bytes) {
    let out = '';
    for (const b of bytes) {
      if (b === 0x20) out += '+';
      else if (b === 0x2a || b === 0x2d || b === 0x2e || b === 0x5f || (b >= 0x30 && b <= 0x39) ||
        (b >= 0x41 && b <= 0x5a) || (b >= 0x61 && b <= 0x7a)) out += String.fromCharCode(b);
      else out += '%' + HEX[b >> 4] + HEX[b & 15];
    }
    return out;
  }

  // pairs: [[name, value]] -> the query text.
  function urlencoded(pairs, encoding) {
    const enc = encoder(encoding);
    return pairs.map(([n, v]) => percentBytes(enc(crlf(n))) + '=' + percentBytes(enc(crlf(v)))).join('&');
  }

  function concat(parts) {
    let n = 0;
    for (const p of parts) n += p.length;
    const out = new Uint8Array(n);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }

  const ascii = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0));

  // A boundary as Chromium makes them.
  const BOUNDARY_CHARS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789AB';
  function newBoundary() {
    const r = new Uint8Array(16);
    crypto.getRandomValues(r);
    let s = '----WebKitFormBoundary';
    for (const v of r) s += BOUNDARY_CHARS[v & 63];
    return s;
  }

  // The body of a multipart/form-data submission.
  function multipart(pairs, encoding, boundary) {
    const enc = encoder(encoding);
    const parts = [];
    for (const [n, v, file] of pairs) {
      const name = enc(crlf(n));
      parts.push(ascii('--' + boundary + '\r\nContent-Disposition: form-data; name="'));
      parts.push(Uint8Array.from(name).reduce((a, b) => {
        if (b === 0x0a) a.push(0x25, 0x30, 0x41); else if (b === 0x0d) a.push(0x25, 0x30, 0x44);
        else if (b === 0x22) a.push(0x25, 0x32, 0x32); else a.push(b);
        return a;
      }, []));
      // A file input without a file: an empty part with an empty file name.
      parts.push(ascii(file ? '"; filename=""\r\nContent-Type: application/octet-stream\r\n\r\n' : '"\r\n\r\n'));
      if (!file) parts.push(enc(crlf(v)));
      parts.push(ascii('\r\n'));
    }
    parts.push(ascii('--' + boundary + '--\r\n'));
    return concat(parts.map((p) => (p instanceof Uint8Array ? p : Uint8Array.from(p))));
  }

  function textPlain(pairs, encoding) {
    const enc = encoder(encoding);
    return enc(pairs.map(([n, v]) => crlf(n) + '=' + crlf(v) + '\r\n').join(''));
  }

  return { encodingOf, choose, nameOf, encoder, urlencoded, multipart, textPlain, newBoundary, crlf };
})();
