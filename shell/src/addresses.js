// Address rules: typed text to an address, references resolved against a page, the search and
// proxy addresses. No DOM, so node loads this file too.
export const addresses = (function () {
  function isWebAddress(url) {
    return /^https?:/i.test(String(url || ''));
  }

  function hostOf(url) {
    try { return new URL(url).hostname; } catch (_) { return String(url); }
  }

  function searchUrl(text, searchOrigin) {
    return searchOrigin.replace(/\/+$/, '') + '/search?q=' + encodeURIComponent(text);
  }

  function isFileAddress(url) {
    return /^file:/i.test(String(url || ''));
  }

  // The file: address of a typed local path (an absolute path, a Windows drive or share path, or
  // a file: address), or '' for any other text. A local path never goes to the search engine.
  function localAddress(s) {
    if (/^file:/i.test(s)) return 'file:' + s.slice(5);
    let path = '';
    if (/^\//.test(s)) path = s;
    else if (/^[A-Za-z]:[\\/]/.test(s)) path = '/' + s.replace(/\\/g, '/');
    else if (/^\\\\[^\\]/.test(s)) return 'file:' + encodeURI(s.replace(/\\/g, '/')).replace(/[?#]/g, encodeURIComponent);
    else return '';
    return 'file://' + encodeURI(path).replace(/[?#]/g, encodeURIComponent);
  }

  // The path of a file: address on this computer ('' when it has none).
  function filePath(url) {
    try {
      const u = new URL(url);
      if (u.protocol !== 'file:') return '';
      const path = decodeURIComponent(u.pathname);
      return u.host ? '//' + u.host + path : path;
    } catch (_) {
      return '';
    }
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
    const local = localAddress(s);
    if (local) return local;
    if (/^[A-Za-z0-9-]+\./.test(s)) return 'https://' + s;
    return searchUrl(s, searchOrigin);
  }

  // Link targets and image sources, as the engine read them from their attribute (character
  // references decoded): data:, blob: and about: stay as they are, the rest resolves against the
  // page's address and stays as it is when it cannot.
  function resolve(ref, base) {
    const s = ref === undefined || ref === null ? '' : String(ref);
    if (!s || /^(data|blob|about):/i.test(s)) return s;
    try { return new URL(s, base).href; } catch (_) { return s; }
  }

  function proxied(proxyBase, url) {
    return proxyBase + (proxyBase.indexOf('?') < 0 ? '?' : '&') + 'u=' + encodeURIComponent(url);
  }

  const MAIL_FIELDS = ['to', 'cc', 'bcc', 'subject', 'body'];

  // A mail address keeps its recipients, subject and body; any other field (attachments, other
  // headers) is dropped before the system's mail program sees it.
  function plainMailto(url) {
    const s = 'mailto:' + url.slice(7).replace(/#[\s\S]*$/, '');
    const q = s.indexOf('?');
    if (q < 0) return s;
    const kept = s.slice(q + 1).split('&').filter((field) => {
      const eq = field.indexOf('=');
      if (eq <= 0) return false;
      let name;
      try { name = decodeURIComponent(field.slice(0, eq)); } catch (_) { return false; }
      return MAIL_FIELDS.indexOf(name.trim().toLowerCase()) >= 0;
    });
    return s.slice(0, q) + (kept.length ? '?' + kept.join('&') : '');
  }

  // The address to hand to the system browser or mail program, or '' when it is none of http,
  // https and mailto. Web addresses go out exactly as given.
  function externalAddress(url) {
    const s = String(url === undefined || url === null ? '' : url).trim();
    let scheme = '';
    try { scheme = new URL(s).protocol; } catch (_) { return ''; }
    if (scheme === 'http:' || scheme === 'https:') return s;
    if (scheme === 'mailto:') return plainMailto(s);
    return '';
  }

  // What a link may do with its resolved target: 'web' (http, https; a same-page fragment of a web
  // page is one too), 'mail' (mailto, for the mail program), 'internal' (about: and action:, only
  // on the shell's own pages), or '' when it is refused: any other scheme, or no address at all.
  // A refused target is never loaded, opened or searched for.
  function linkKind(url, ownPage) {
    let scheme;
    try { scheme = new URL(String(url)).protocol; } catch (_) { return ''; }
    if (scheme === 'http:' || scheme === 'https:') return 'web';
    if (scheme === 'mailto:') return 'mail';
    if (ownPage && (scheme === 'about:' || scheme === 'action:')) return 'internal';
    return '';
  }

  return { isWebAddress, isFileAddress, localAddress, filePath, hostOf, searchUrl, normalize, resolve, proxied, externalAddress, linkKind };
})();
