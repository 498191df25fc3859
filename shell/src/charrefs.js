// Character references in attribute values, for files the shell reads itself (bookmark files). The
// engine decodes the pages it lays out; a bookmark file is read here, as a browser reads
// attributes. No DOM, so node loads this file too.
export const charrefs = (function () {
  // The names pages use in addresses: the markup characters and ASCII punctuation.
  const NAMED = {
    amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0', AMP: '&', LT: '<', GT: '>', QUOT: '"',
    Tab: '\t', NewLine: '\n', excl: '!', num: '#', dollar: '$', percnt: '%', lpar: '(', rpar: ')', ast: '*',
    midast: '*', plus: '+', comma: ',', period: '.', sol: '/', colon: ':', semi: ';', equals: '=', quest: '?',
    commat: '@', lsqb: '[', lbrack: '[', bsol: '\\', rsqb: ']', rbrack: ']', Hat: '^', lowbar: '_', grave: '`',
    lcub: '{', lbrace: '{', verbar: '|', vert: '|', VerticalLine: '|', rcub: '}', rbrace: '}', hyphen: '-',
    dash: '\u2010', shy: '\u00ad', copy: '\u00a9', reg: '\u00ae', middot: '\u00b7'
  };
  // Names a page may write without the closing semicolon (the legacy forms among the ones above).
  const LEGACY = new Set(['amp', 'lt', 'gt', 'quot', 'nbsp', 'AMP', 'LT', 'GT', 'QUOT', 'shy', 'copy', 'reg', 'middot']);
  // What the numbers 0x80-0x9F mean in pages: their windows-1252 characters.
  const C1 = [
    0x20ac, 0x81, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8d, 0x017d, 0x8f,
    0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x9d, 0x017e, 0x0178
  ];

  function fromNumber(digits, radix) {
    const d = digits.replace(/^0+/, '');
    const n = d.length > 8 ? Infinity : parseInt(d || '0', radix);
    if (n === 0 || n > 0x10ffff || (n >= 0xd800 && n <= 0xdfff)) return '\ufffd';
    if (n >= 0x80 && n <= 0x9f) return String.fromCodePoint(C1[n - 0x80]);
    return String.fromCodePoint(n);
  }

  // Decodes the references of one attribute value. A name without its semicolon counts only in its
  // legacy form and not before "=", so query strings such as "?a=1&copy=2" stay as written.
  function decodeAttribute(value) {
    const s = String(value);
    if (s.indexOf('&') < 0) return s;
    return s.replace(/&(?:#[xX]([0-9a-fA-F]+);?|#([0-9]+);?|([A-Za-z][A-Za-z0-9]*)(;?))/g,
      (whole, hex, dec, name, semi, at) => {
        if (hex !== undefined) return fromNumber(hex, 16);
        if (dec !== undefined) return fromNumber(dec, 10);
        if (!Object.prototype.hasOwnProperty.call(NAMED, name)) return whole;
        if (semi) return NAMED[name];
        const next = s.charAt(at + whole.length);
        return LEGACY.has(name) && next !== '=' ? NAMED[name] : whole;
      });
  }

  return { decodeAttribute };
})();
