import { strings } from './strings.js';

// What a fetched response is, from its Content-Type or, without one, its first bytes; and the
// pages generated for what is shown but is not HTML. No DOM, so node loads this file too.
export const content = (function () {
  const { engineText, engineHref } = strings;

  const SIZE_LIMIT = 20 * 1024 * 1024; // bodies above this are not read further
  const SNIFF_BYTES = 1024;

  // The type without its parameters, lower case ('' when there is none).
  function essence(type) {
    return String(type || '').split(';')[0].trim().toLowerCase();
  }

  const TEXT_TYPES = ['application/json', 'application/javascript', 'application/x-javascript',
    'application/ecmascript', 'application/xml', 'application/x-sh', 'application/x-httpd-php'];

  // 'html', 'text', 'image' or 'other' for a declared type.
  function kindOf(type) {
    const t = essence(type);
    if (t === 'text/html' || t === 'application/xhtml+xml') return 'html';
    if (t.startsWith('image/')) return 'image';
    if (t.startsWith('text/') || TEXT_TYPES.indexOf(t) >= 0 || t.endsWith('+json') || t.endsWith('+xml')) return 'text';
    return 'other';
  }

  function startsWith(bytes, sig) {
    if (bytes.length < sig.length) return false;
    for (let i = 0; i < sig.length; i++) if (bytes[i] !== sig[i]) return false;
    return true;
  }

  // A type for a body that came without one, from its first bytes: known image and document
  // signatures, else binary when a NUL lies in the first SNIFF_BYTES, else HTML.
  function sniff(bytes) {
    const ascii = (s) => Array.from(s, (c) => c.charCodeAt(0));
    if (startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
    if (startsWith(bytes, [0xff, 0xd8, 0xff])) return 'image/jpeg';
    if (startsWith(bytes, ascii('GIF87a')) || startsWith(bytes, ascii('GIF89a'))) return 'image/gif';
    if (startsWith(bytes, ascii('RIFF')) && bytes.length >= 12 && String.fromCharCode(...bytes.subarray(8, 12)) === 'WEBP') return 'image/webp';
    if (startsWith(bytes, ascii('%PDF-'))) return 'application/pdf';
    const n = Math.min(bytes.length, SNIFF_BYTES);
    for (let i = 0; i < n; i++) if (bytes[i] === 0) return 'application/octet-stream';
    return 'text/html';
  }

  // The last path segment of an address, for titles; the address itself when it has none.
  function nameOf(url) {
    try {
      const u = new URL(url);
      const seg = decodeURIComponent(u.pathname.split('/').pop() || '');
      return seg || u.host || String(url);
    } catch (_) {
      return String(url);
    }
  }

  // Plain text shown as browsers show it: one preformatted block, long lines wrapped at spaces,
  // titled `title` or the address's last segment. A pre drops a line feed right after its start
  // tag, so one is put there for the text's own first line.
  function textPage(url, text, title) {
    const body = String(text).replace(/\r\n?/g, '\n').replace(/\t/g, '    ');
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + engineText(title === undefined ? nameOf(url) : title) +
      '</title><style>pre{margin:0;white-space:pre-wrap;font-family:monospace;font-size:13px;color:#1e293b}</style></head>' +
      '<body style="margin:0;padding:8px;background:#ffffff"><pre>\n' + engineText(body) + '</pre></body></html>';
  }

  // An image alone at its natural size, scaled down to fit the page width.
  function imagePage(url, naturalW, naturalH, pageW) {
    let w = Math.max(1, naturalW || 300), h = Math.max(1, naturalH || 150);
    const room = Math.max(50, pageW - 16);
    if (w > room) { h = Math.round(h * room / w); w = room; }
    return '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' + engineText(nameOf(url)) +
      ' (' + naturalW + '×' + naturalH + ')</title></head><body style="margin:0;padding:8px;background:#ffffff;line-height:0">' +
      '<img src="' + engineHref(url) + '" style="width:' + w + 'px;height:' + h + 'px"></body></html>';
  }

  // A byte count as people read it.
  function byteSize(n) {
    if (n < 1024) return n + ' B';
    if (n < 1024 * 1024) return (n / 1024).toFixed(0) + ' KB';
    return (n / 1048576).toFixed(1) + ' MB';
  }

  return { SIZE_LIMIT, byteSize, SNIFF_BYTES, essence, kindOf, sniff, nameOf, textPage, imagePage };
})();
