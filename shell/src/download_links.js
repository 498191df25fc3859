// Which links of a page ask to be downloaded (the `download` attribute), read from the page's
// own HTML since the engine's link regions carry only the address. No DOM, so node loads this
// file too.
export const downloadLinks = (function () {
  const TAG = /<a\s([^>]*)>/gi;
  const ATTR = /([^\s"'=<>/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g;

  // href as written -> the download attribute's value ('' when empty), for the links that have
  // one; the first link of an address decides.
  function scan(html) {
    const found = new Map();
    for (const m of String(html).matchAll(TAG)) {
      let href = null;
      let name = null;
      for (const a of m[1].matchAll(ATTR)) {
        const key = a[1].toLowerCase();
        const value = a[2] !== undefined ? a[2] : a[3] !== undefined ? a[3] : a[4] !== undefined ? a[4] : '';
        if (key === 'href' && href === null) href = value.trim();
        else if (key === 'download' && name === null) name = value;
      }
      if (href !== null && !found.has(href)) found.set(href, name);
    }
    return found;
  }

  let lastHtml = null;
  let lastFound = null;

  // The download name a link asks for ('' for none given), or null when it is a plain link.
  function nameFor(html, href) {
    if (typeof html !== 'string') return null;
    if (html !== lastHtml) {
      lastHtml = html;
      lastFound = scan(html);
    }
    const name = lastFound.get(String(href).trim());
    return name === undefined ? null : name;
  }

  return { nameFor, scan };
})();
