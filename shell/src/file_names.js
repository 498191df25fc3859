// The name a download is saved under: whatever a server, a link or a page suggests becomes one
// plain file name in the download folder. No DOM, so node loads this file too; the desktop
// program applies the same rules on its side (host/download_names.cpp).
export const fileNames = (function () {
  const MAX_BYTES = 200; // leaves room for " (99)" and ".part" within the usual 255
  const FALLBACK = 'download';
  // Control characters, and the direction overrides that make "cod.exe" read as "exe.doc".
  const INVISIBLE = /[\u0000-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/g;
  const SEPARATORS = /[/\\<>:"|?*]/g;
  const DEVICE = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\.|$)/i;

  function utf8Length(s) {
    return new TextEncoder().encode(s).length;
  }

  // The longest start of `s` within `bytes` UTF-8 bytes, never cutting a character.
  function cutBytes(s, bytes) {
    let out = '';
    let used = 0;
    for (const ch of s) {
      const n = utf8Length(ch);
      if (used + n > bytes) break;
      out += ch;
      used += n;
    }
    return out;
  }

  function safe(name) {
    let s = String(name === undefined || name === null ? '' : name);
    s = s.replace(INVISIBLE, '').replace(SEPARATORS, '_');
    s = s.replace(/^[\s.]+/, '').replace(/[\s.]+$/, '');
    if (!s) return FALLBACK;
    if (DEVICE.test(s)) s = '_' + s;
    if (utf8Length(s) > MAX_BYTES) {
      const dot = s.lastIndexOf('.');
      const ext = dot > 0 && s.length - dot <= 16 ? s.slice(dot) : '';
      s = cutBytes(s.slice(0, s.length - ext.length), MAX_BYTES - utf8Length(ext)).replace(/[\s.]+$/, '') + ext;
    }
    return s;
  }

  // `name` with " (n)" before its extension, for the n-th clash.
  function numbered(name, n) {
    if (!n) return name;
    const dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) + ' (' + n + ')' + name.slice(dot) : name + ' (' + n + ')';
  }

  // The file name a Content-Disposition header gives, or ''.
  function fromDisposition(header) {
    const h = String(header || '');
    const star = /filename\*\s*=\s*([^']*)'[^']*'([^;]+)/i.exec(h);
    if (star) {
      try { return decodeURIComponent(star[2].trim()); } catch (_) { /* fall back to filename= */ }
    }
    const plain = /filename\s*=\s*(?:"((?:\\.|[^"\\])*)"|([^;]+))/i.exec(h);
    if (!plain) return '';
    return plain[1] !== undefined ? plain[1].replace(/\\(.)/g, '$1') : plain[2].trim();
  }

  // The name suggested for `url`: the link's own, the server's, or the address's last segment.
  function suggested(url, linkName, disposition) {
    const given = linkName || fromDisposition(disposition);
    if (given) return safe(given);
    try {
      const u = new URL(url);
      let seg = u.pathname.split('/').pop() || '';
      try { seg = decodeURIComponent(seg); } catch (_) { /* keep it as written */ }
      return safe(seg || u.hostname);
    } catch (_) {
      return FALLBACK;
    }
  }

  return { safe, numbered, fromDisposition, suggested, MAX_BYTES };
})();
