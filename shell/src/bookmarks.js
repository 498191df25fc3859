import { charrefs } from './charrefs.js';

// The bookmarks file every desktop browser reads and writes (NETSCAPE-Bookmark-file-1), to and
// from the favorites. No DOM, so node loads this file too.
//
// Importers of other browsers read the file line by line: each folder heading, each link and each
// <DL><p> / </DL><p> stays on a line of its own, and a title never spans lines. ADD_DATE is in
// seconds since the epoch.
export const bookmarks = (function () {
  const HEADER = [
    '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
    '<!-- This is an automatically generated file.',
    '     It will be read and overwritten.',
    '     DO NOT EDIT! -->',
    '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
    '<TITLE>Bookmarks</TITLE>',
    '<H1>Bookmarks</H1>'
  ];

  function escapeText(s) {
    return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  // One line of text: a title with line breaks or tabs would break a line-by-line importer.
  function oneLine(s) {
    return String(s).replace(/[\r\n\t]+/g, ' ').trim();
  }

  function seconds(ts) {
    return Math.max(0, Math.floor((Number(ts) || 0) / 1000));
  }

  // Times in other browsers' files: seconds, but some tools write milliseconds or microseconds.
  function millis(text) {
    const n = Number(text);
    if (!Number.isFinite(n) || n <= 0) return 0;
    if (n >= 1e14) return Math.floor(n / 1000);
    if (n >= 1e11) return Math.floor(n);
    return Math.floor(n) * 1000;
  }

  // The file for `records` ({ url, title, ts, folder? }, in list order). A run of records in the
  // same folder becomes one folder section, so the order of the list is kept.
  function write(records) {
    const lines = HEADER.slice();
    lines.push('<DL><p>');
    let open = []; // the folder path whose sections are open
    const pad = (depth) => '    '.repeat(depth + 1);
    for (const r of records) {
      const folder = Array.isArray(r.folder) ? r.folder.map(oneLine) : [];
      let same = 0;
      while (same < open.length && same < folder.length && open[same] === folder[same]) same++;
      while (open.length > same) {
        open.pop();
        lines.push(pad(open.length) + '</DL><p>');
      }
      while (open.length < folder.length) {
        const name = folder[open.length];
        const date = seconds(r.ts);
        lines.push(pad(open.length) + '<DT><H3 ADD_DATE="' + date + '" LAST_MODIFIED="' + date + '">' + escapeText(name) + '</H3>');
        lines.push(pad(open.length) + '<DL><p>');
        open.push(name);
      }
      lines.push(pad(open.length) + '<DT><A HREF="' + escapeText(oneLine(r.url)) + '" ADD_DATE="' + seconds(r.ts) + '">' +
        escapeText(oneLine(r.title)) + '</A>');
    }
    while (open.length) {
      open.pop();
      lines.push(pad(open.length) + '</DL><p>');
    }
    lines.push('</DL><p>');
    return lines.join('\n') + '\n';
  }

  // Text between tags: references decoded, white space collapsed.
  function textOf(s) {
    return charrefs.decodeAttribute(String(s).replace(/<[^>]*>/g, '')).replace(/\s+/g, ' ').trim();
  }

  const ATTR = /([^\s=>"'/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>"']+)))?/g;

  function attrsOf(text) {
    const out = {};
    ATTR.lastIndex = 0;
    for (let m = ATTR.exec(text); m; m = ATTR.exec(text)) {
      const name = m[1].toLowerCase();
      if (Object.prototype.hasOwnProperty.call(out, name)) continue;
      const raw = m[2] !== undefined ? m[2] : m[3] !== undefined ? m[3] : m[4] !== undefined ? m[4] : '';
      out[name] = charrefs.decodeAttribute(raw);
    }
    return out;
  }

  // Tags whose quoted attribute values may hold ">" (icons as data: addresses do).
  const TAG = /<(\/?)([A-Za-z][A-Za-z0-9]*)((?:\s+[^\s=>"'/]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>"']+))?)*)\s*\/?>/g;

  // { records, skipped }: the links of a bookmarks file in document order, each { url, title, ts,
  // folder } (folder: the names of the folders around it, outermost first, absent at the top);
  // skipped counts links that are not web addresses (javascript:, data:, place: and the like).
  // Reading never fails: what is not a bookmarks file gives no records.
  function parse(text) {
    const s = String(text || '');
    const records = [];
    let skipped = 0;
    const folders = []; // one entry per open <DL>: the folder's name, or null for an unnamed list
    let heading = null; // the name of the folder heading read last, waiting for its <DL>
    let link = null; // the open <A>: { attrs, from }
    let h3 = null; // where the open <H3>'s text starts
    TAG.lastIndex = 0;
    for (let m = TAG.exec(s); m; m = TAG.exec(s)) {
      const closing = m[1] === '/';
      const name = m[2].toUpperCase();
      if (name === 'A') {
        if (!closing) {
          link = { attrs: attrsOf(m[3]), from: TAG.lastIndex };
          continue;
        }
        if (!link) continue;
        const url = (link.attrs.href || '').trim();
        const title = textOf(s.slice(link.from, m.index));
        const rec = { url: url, title: title, ts: millis(link.attrs.add_date) };
        link = null;
        if (!/^https?:\/\//i.test(url)) {
          skipped++;
          continue;
        }
        const path = folders.filter((f) => f !== null);
        if (path.length) rec.folder = path;
        records.push(rec);
      } else if (name === 'H3') {
        if (!closing) h3 = TAG.lastIndex;
        else if (h3 !== null) {
          heading = textOf(s.slice(h3, m.index));
          h3 = null;
        }
      } else if (name === 'DL') {
        if (!closing) {
          folders.push(heading);
          heading = null;
        } else {
          folders.pop();
        }
      } else if (name === 'DT' || name === 'HR') {
        heading = null;
        link = null;
      }
    }
    return { records, skipped };
  }

  // Adds the records not yet among `existing` (same address) after them, as long as `cap` allows.
  // { list, added, duplicates, overCap }.
  function merge(existing, incoming, cap) {
    const have = new Set(existing.map((r) => r.url));
    const list = existing.slice();
    let added = 0, duplicates = 0, overCap = 0;
    for (const r of incoming) {
      if (have.has(r.url)) {
        duplicates++;
        continue;
      }
      if (list.length >= cap) {
        overCap++;
        continue;
      }
      have.add(r.url);
      list.push(r);
      added++;
    }
    return { list, added, duplicates, overCap };
  }

  return { write, parse, merge };
})();
