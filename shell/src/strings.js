// Text helpers shared by the parts. No DOM, so node loads this file too.
const strings = (function () {
  'use strict';

  function esc(s) {
    return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // Page-provided text inside HTML that our engine paints. The engine never decodes character
  // references, so escaping would show "&lt;" to the user: angle brackets become their full-width
  // forms instead, which read the same and cannot open a tag. "&" and quotes are harmless in text.
  function engineText(s) {
    return String(s).replace(/</g, '\uff1c').replace(/>/g, '\uff1e');
  }

  // An address inside a double-quoted attribute: only the quote could end it early. Percent-encoding
  // it (and the angle brackets) leaves the address the same after URL parsing; "&" must stay as is.
  function engineHref(url) {
    return String(url).replace(/["<>]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase());
  }

  function titleFromHtml(html) {
    const m = /<title(?:\s[^>]*)?>([\s\S]*?)<\/title\s*>/i.exec(String(html));
    if (m) {
      const t = m[1].replace(/<[^>]*>/g, '').replace(/\s+/g, ' ').trim();
      if (t) return t.slice(0, 80);
    }
    return '加载页面';
  }

  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  function fmtTime(ts) {
    const d = new Date(ts);
    if (isNaN(d.getTime())) return '';
    return d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate()) + ' ' +
      pad2(d.getHours()) + ':' + pad2(d.getMinutes());
  }

  function errorText(e) {
    if (e && e.message) return e.message;
    return String(e);
  }

  return { esc, engineText, engineHref, titleFromHtml, fmtTime, errorText };
})();
if (typeof module === 'object' && module) module.exports = strings;
