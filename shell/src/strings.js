
// Text helpers shared by the parts. No DOM, so node loads this file too.
export const strings = (function () {
  function esc(s) {
    return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // A lone surrogate cannot be carried as UTF-8: the desktop channel would cut the text there.
  function wellFormed(s) {
    return String(s).replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, (m) => (m.length === 2 ? m : '\ufffd'));
  }

  // At most n UTF-16 units, never ending inside a surrogate pair.
  function cutUnits(s, n) {
    if (s.length <= n) return s;
    const c = s.charCodeAt(n - 1);
    return s.slice(0, c >= 0xd800 && c <= 0xdbff ? n - 1 : n);
  }

  // Page-provided text inside HTML that our engine paints: escaped as for any browser, since the
  // engine decodes character references as browsers do.
  function engineText(s) {
    return esc(wellFormed(s));
  }

  // An address inside a double-quoted attribute. Link targets are read back with their character
  // references decoded, so "&" is written as one; the quote and angle brackets are percent-encoded,
  // which leaves the address the same after URL parsing.
  function engineHref(url) {
    return wellFormed(url).replace(/&/g, '&amp;')
      .replace(/["<>]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  }

  function titleFromHtml(html) {
    const m = /<title(?:\s[^>]*)?>([\s\S]*?)<\/title\s*>/i.exec(String(html));
    if (m) {
      const t = m[1].replace(/<[^>]*>/g, '').replace(/\s+/g, ' ').trim();
      if (t) return wellFormed(cutUnits(t, 80));
    }
    return '加载页面';
  }

  // The title the engine read from a page (its references decoded, as reading mode reads it) as
  // the history keeps it; '' for a page without one.
  function laidOutTitle(raw) {
    const t = String(raw || '').replace(/\s+/g, ' ').trim();
    return t ? wellFormed(cutUnits(t, 80)) : '';
  }

  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  function fmtTime(ts) {
    const d = new Date(ts);
    if (isNaN(d.getTime())) return '';
    return d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate()) + ' ' +
      pad2(d.getHours()) + ':' + pad2(d.getMinutes());
  }

  return { esc, wellFormed, cutUnits, engineText, engineHref, titleFromHtml, laidOutTitle, fmtTime };
})();
