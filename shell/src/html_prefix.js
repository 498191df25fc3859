// The start of a long page, for a first layout before the whole: the HTML up to a block's start
// tag, read the way the engine reads markup, so the cut never falls inside a tag, a comment, a
// declaration or the raw text of script, style, textarea and title. The cut is made outside any
// table, since a table's columns take their widths from every row.

// Elements before whose start tag the page may be cut: blocks that begin a new row of the page.
const CUT_BEFORE = new Set([
  'address', 'article', 'aside', 'blockquote', 'dd', 'div', 'dl', 'dt', 'fieldset', 'figure', 'footer',
  'form', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hr', 'li', 'main', 'nav', 'ol', 'p', 'pre',
  'section', 'table', 'ul'
]);
const RAW_TEXT = new Set(['script', 'style', 'textarea', 'title']);

const SPACE = /[\t\n\v\f\r \u0085\u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]/u;
const NAME_CHAR = /[-\p{Alphabetic}\p{Nd}\p{Nl}\p{No}]/u;

const isSpace = (s, i) => i < s.length && SPACE.test(s[i]);

// The character at i (surrogate pairs joined).
function charAt(s, i) {
  const c = s.codePointAt(i);
  return c > 0xffff ? s.slice(i, i + 2) : s[i];
}

// End of the tag name starting at i.
function nameEnd(s, i) {
  while (i < s.length) {
    const ch = charAt(s, i);
    if (!NAME_CHAR.test(ch)) break;
    i += ch.length;
  }
  return i;
}

// Position after the start tag whose attributes begin at i. Only a value's opening quote
// (after '=') starts quoted text, which may hold '>'.
function tagEnd(s, i) {
  while (i < s.length) {
    const c = s[i];
    if (c === '>') return i + 1;
    if (c === '/' || isSpace(s, i)) {
      i++;
      continue;
    }
    while (i < s.length && s[i] !== '=' && s[i] !== '>' && s[i] !== '/' && !isSpace(s, i)) i++;
    while (isSpace(s, i)) i++;
    if (s[i] !== '=') continue;
    i++;
    while (isSpace(s, i)) i++;
    if (s[i] === '"' || s[i] === "'") {
      const close = s.indexOf(s[i], i + 1);
      i = close < 0 ? s.length : close + 1;
    } else {
      while (i < s.length && s[i] !== '>' && !isSpace(s, i)) i++;
    }
  }
  return s.length;
}

const asciiLower = (t) => t.replace(/[A-Z]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));

// Where the raw text from i ends: the next "</name", ASCII letters in any case; else the end.
function rawTextEnd(s, i, name) {
  const pattern = '</' + name;
  for (let at = s.indexOf('</', i); at >= 0; at = s.indexOf('</', at + 1)) {
    if (asciiLower(s.slice(at, at + pattern.length)) === pattern) return at;
  }
  return s.length;
}

// The position to cut `html` at: the start of a block's start tag at or after `atLeast`, outside
// every table, and before `atMost`; -1 when there is none.
function cutPosition(html, atLeast, atMost) {
  const s = String(html);
  const limit = Math.min(s.length, atMost);
  let tables = 0;
  let i = s.indexOf('<');
  while (i >= 0 && i < limit) {
    const next = s[i + 1];
    if (next === '!' && s.startsWith('!--', i + 1) && i + 3 < s.length) {
      const close = s.indexOf('-->', i + 4);
      if (close < 0) return -1;
      i = s.indexOf('<', close + 3);
    } else if (next === '!' && s.length - i >= 9) {
      const close = s.indexOf('>', i + 2);
      if (close < 0) return -1;
      i = s.indexOf('<', close + 1);
    } else if (next === '/') {
      let e = i + 2;
      while (e < s.length && s[e] !== '>' && !isSpace(s, e)) e++;
      if (asciiLower(s.slice(i + 2, e)) === 'table' && tables > 0) tables--;
      const close = s.indexOf('>', e);
      if (close < 0) return -1;
      i = s.indexOf('<', close + 1);
    } else {
      const end = nameEnd(s, i + 1);
      if (end === i + 1) {
        i = s.indexOf('<', i + 1); // a '<' that starts no tag is text
        continue;
      }
      const name = asciiLower(s.slice(i + 1, end));
      if (tables === 0 && i >= atLeast && CUT_BEFORE.has(name)) return i;
      if (name === 'table') tables++;
      let after = tagEnd(s, end);
      if (RAW_TEXT.has(name)) after = rawTextEnd(s, after, name);
      i = s.indexOf('<', after);
    }
  }
  return -1;
}

export const htmlPrefix = { cutPosition };
