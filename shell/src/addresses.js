// Address rules: typed text to an address, references resolved against a page, the search and
// proxy addresses. No DOM, so node loads this file too.
const addresses = (function () {
  'use strict';

  function isWebAddress(url) {
    return /^https?:/i.test(String(url || ''));
  }

  function hostOf(url) {
    try { return new URL(url).hostname; } catch (_) { return String(url); }
  }

  function searchUrl(text, searchOrigin) {
    return searchOrigin.replace(/\/+$/, '') + '/search?q=' + encodeURIComponent(text);
  }

  function normalize(input, searchOrigin) {
    const s = String(input === undefined || input === null ? '' : input).trim();
    if (!s) return 'about:start';
    if (/^about:/i.test(s)) return s.toLowerCase();
    if (/^action:/i.test(s)) {
      const q = s.indexOf('?');
      return q < 0 ? s.toLowerCase() : s.slice(0, q).toLowerCase() + s.slice(q);
    }
    if (/^(https?|ftp):\/\//i.test(s)) return s;
    if (/^[A-Za-z0-9-]+\./.test(s)) return 'https://' + s;
    return searchUrl(s, searchOrigin);
  }

  // Link targets and image sources: data:, blob: and about: stay as written, the rest resolves
  // against the page's address and stays as written when it cannot.
  function resolve(ref, base) {
    const s = String(ref);
    if (!s || /^(data|blob|about):/i.test(s)) return s;
    try { return new URL(s, base).href; } catch (_) { return s; }
  }

  function proxied(proxyBase, url) {
    return proxyBase + (proxyBase.indexOf('?') < 0 ? '?' : '&') + 'u=' + encodeURIComponent(url);
  }

  return { isWebAddress, hostOf, searchUrl, normalize, resolve, proxied };
})();
if (typeof module === 'object' && module) module.exports = addresses;
