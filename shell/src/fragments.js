// Addresses with a #fragment: whether a link stays on the same document, and where on the painted
// page the fragment's target is. The engine reports no element positions, so the target is found
// through its text: the first word after the element's start tag in the HTML, counted among the
// earlier occurrences of that word, is looked up among the painted text runs in the same order.
// No DOM, so node loads this file too.
export const fragments = (function () {
  function split(url) {
    const s = String(url || '');
    const h = s.indexOf('#');
    return h < 0 ? { base: s, frag: null } : { base: s.slice(0, h), frag: s.slice(h + 1) };
  }

  // The decoded fragment of an address, or '' when it has none.
  function fragmentOf(url) {
    const f = split(url).frag;
    if (!f) return '';
    try { return decodeURIComponent(f); } catch (_) { return f; }
  }

  // True when `next` is `cur` with only another (non-empty) fragment, so nothing is fetched again.
  function sameDocument(cur, next) {
    const a = split(cur), b = split(next);
    return /^(https?|file):/i.test(a.base) && b.frag !== null && b.frag !== '' && a.base === b.base;
  }

  const RAW = /^(script|style|title|textarea)$/;
  const HIDDEN = /^(script|style|title|head)$/;
  const TAG = /<!--[\s\S]*?(?:-->|$)|<(\/?)([A-Za-z][\w-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>/g;
  const ATTR = /([^\s=/]+)\s*(?:=\s*("[^"]*"|'[^']*'|[^\s>]+))?/g;

  function attrs(text) {
    const out = {};
    ATTR.lastIndex = 0;
    for (let m = ATTR.exec(text); m; m = ATTR.exec(text)) {
      const name = m[1].toLowerCase();
      if (name in out) continue;
      let v = m[2] === undefined ? '' : m[2];
      if (v[0] === '"' || v[0] === "'") v = v.slice(1, -1);
      out[name] = v;
    }
    return out;
  }

  // The page's text pieces in document order, with the start-tag position of the fragment's
  // target among them: { pieces: [text...], at: index of the first piece after the target, or -1 }.
  function scan(html, frag) {
    const pieces = [];
    let at = -1;
    let pos = 0;
    let hidden = 0;
    let inBody = !/<body[\s>]/i.test(html);
    TAG.lastIndex = 0;
    for (let m = TAG.exec(html); m; m = TAG.exec(html)) {
      if (!hidden && inBody && m.index > pos) pieces.push(html.slice(pos, m.index));
      pos = TAG.lastIndex;
      if (!m[2]) continue; // a comment
      const name = m[2].toLowerCase();
      if (m[1]) {
        if (HIDDEN.test(name) && hidden > 0) hidden--;
        continue;
      }
      if (name === 'body') { inBody = true; hidden = 0; }
      if (at < 0 && inBody) {
        const a = attrs(m[3]);
        if (a.id === frag || (name === 'a' && a.name === frag)) at = pieces.length;
      }
      if (RAW.test(name)) {
        // Raw text runs to the matching end tag; only textarea's is shown.
        const end = html.toLowerCase().indexOf('</' + name, pos);
        const stop = end < 0 ? html.length : end;
        if (name === 'textarea' && !hidden && inBody) pieces.push(html.slice(pos, stop));
        const close = html.indexOf('>', stop);
        pos = end < 0 || close < 0 ? html.length : close + 1;
        TAG.lastIndex = pos;
        continue;
      }
      if (HIDDEN.test(name)) hidden++;
    }
    if (!hidden && inBody && pos < html.length) pieces.push(html.slice(pos));
    return { pieces: pieces, at: at };
  }

  const firstWord = (s) => {
    const m = /[A-Za-z0-9]+|[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]+|[^\sA-Za-z0-9\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]+/.exec(s);
    return m ? m[0] : '';
  };

  function count(hay, needle) {
    let n = 0;
    for (let p = hay.indexOf(needle); p >= 0; p = hay.indexOf(needle, p + needle.length)) n++;
    return n;
  }

  // { word, nth }: the target's first word and how many times it occurs on the page before it;
  // null when the page has no element with that id and no a with that name, or no text after it.
  function target(html, frag) {
    if (!frag) return null;
    const { pieces, at } = scan(String(html || ''), frag);
    if (at < 0) return null;
    for (let k = at; k < pieces.length; k++) {
      const word = firstWord(pieces[k]);
      if (!word) continue;
      let nth = 0;
      for (let j = 0; j < k; j++) nth += count(pieces[j], word);
      nth += count(pieces[k].slice(0, pieces[k].indexOf(word)), word);
      return { word: word, nth: nth };
    }
    return null;
  }

  // The text command holding the target's word, counting occurrences in command order; when the
  // page paints fewer of them (hidden text), the last one.
  function locate(cmds, tgt) {
    if (!tgt) return null;
    let seen = 0;
    let last = null;
    for (const c of cmds) {
      const t = c.t === undefined || c.t === null ? '' : String(c.t);
      const n = count(t, tgt.word);
      if (!n) continue;
      if (seen + n > tgt.nth) return c;
      seen += n;
      last = c;
    }
    return last;
  }

  return { fragmentOf, sameDocument, target, locate };
})();
