// Which text encoding a fetched body is in, and its text: the byte-order mark, else the charset of
// the response's Content-Type, else a charset declared by a meta element near the top, else UTF-8.
// Decoding goes through TextDecoder, so a label it does not know falls back to UTF-8 and every
// result is well-formed text. No DOM, so node loads this file too.
export const charset = (function () {
  const META_SCAN = 1024; // bytes searched for a meta declaration

  // Labels that browsers read as the GB18030 superset.
  const GB_LABELS = ['gb2312', 'gbk', 'x-gbk', 'chinese', 'csgb2312', 'csiso58gb231280', 'gb_2312',
    'gb_2312-80', 'iso-ir-58'];

  // The charset parameter of a Content-Type value, or ''.
  function fromContentType(type) {
    const m = /;\s*charset\s*=\s*("([^"]*)"|[^\s;]*)/i.exec(String(type || ''));
    if (!m) return '';
    return (m[2] !== undefined ? m[2] : m[1]).trim();
  }

  function bomOf(bytes) {
    if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return 'utf-8';
    if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) return 'utf-16be';
    if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) return 'utf-16le';
    return '';
  }

  function attrOf(tag, name) {
    const re = new RegExp('[\\s/"\']' + name + '\\s*=\\s*(?:"([^"]*)"|\'([^\']*)\'|([^\\s"\'>]+))', 'i');
    const m = re.exec(tag);
    if (!m) return null;
    return m[1] !== undefined ? m[1] : m[2] !== undefined ? m[2] : m[3];
  }

  // The charset declared by the first meta element that declares one in the first bytes, or ''.
  function fromMeta(bytes) {
    const n = Math.min(bytes.length, META_SCAN);
    let head = '';
    for (let i = 0; i < n; i++) head += String.fromCharCode(bytes[i]);
    head = head.replace(/<!--[\s\S]*?-->/g, '');
    const tags = head.match(/<meta[\s/][^>]*>?/gi) || [];
    for (const tag of tags) {
      const direct = attrOf(tag, 'charset');
      if (direct !== null && direct.trim()) return direct.trim();
      const equiv = attrOf(tag, 'http-equiv');
      const content = attrOf(tag, 'content');
      if (equiv !== null && equiv.trim().toLowerCase() === 'content-type' && content !== null) {
        const m = /charset\s*=\s*["']?([^\s"';]+)/i.exec(content);
        if (m) return m[1];
      }
    }
    return '';
  }

  // The decoder's name for a label, or '' when TextDecoder does not know it.
  function known(label) {
    let l = String(label || '').trim().toLowerCase();
    if (!l) return '';
    if (GB_LABELS.indexOf(l) >= 0) l = 'gb18030';
    try {
      return new TextDecoder(l).encoding;
    } catch (_) {
      return '';
    }
  }

  // The encoding to decode `bytes` with, and where it came from ('bom', 'header', 'meta', 'default').
  function choose(bytes, contentType) {
    const bom = bomOf(bytes);
    if (bom) return { encoding: bom, source: 'bom' };
    const header = known(fromContentType(contentType));
    if (header) return { encoding: header, source: 'header' };
    let meta = known(fromMeta(bytes));
    // A page that could be read as ASCII to find its meta is not in UTF-16, whatever it says.
    if (meta === 'utf-16le' || meta === 'utf-16be') meta = 'utf-8';
    if (meta) return { encoding: meta, source: 'meta' };
    return { encoding: 'utf-8', source: 'default' };
  }

  function decode(bytes, contentType) {
    const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    return new TextDecoder(choose(u8, contentType).encoding).decode(u8);
  }

  // decode() as a job that pauses between pieces of `piece` bytes (a large page's text is then
  // made without one long task); the same text.
  function* decodeSteps(bytes, contentType, piece) {
    const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    const size = piece > 0 ? piece : 1 << 20;
    const decoder = new TextDecoder(choose(u8, contentType).encoding);
    if (u8.length <= size) return decoder.decode(u8);
    const pieces = [];
    for (let at = 0; at < u8.length; at += size) {
      if (at) yield;
      const end = Math.min(u8.length, at + size);
      pieces.push(decoder.decode(u8.subarray(at, end), { stream: end < u8.length }));
    }
    yield; // the join copies the whole text: a task of its own
    return pieces.join(''); // one flat string, not a chain the first search would have to copy
  }

  return { fromContentType, fromMeta, bomOf, known, choose, decode, decodeSteps, META_SCAN };
})();
