// Bookmarks files of other browsers to and from the favorites: reading the files Chromium and
// Firefox write, writing one they read, the round trip, and what an import adds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import { bookmarks } from '../../shell/src/bookmarks.js';
import { importSummary } from '../../shell/src/bookmark_files.js';
import { createStore } from '../../shell/src/store.js';

const fixture = (name) => readFileSync(new URL('./fixtures/' + name, import.meta.url), 'utf8');
const s = (sec) => sec * 1000;

describe('reading the files other browsers write', () => {
  test('Chromium: nested folders, references in titles and addresses, CR LF lines', () => {
    const { records, skipped } = bookmarks.parse(fixture('bookmarks_chromium.html'));
    assert.deepEqual(records, [
      { url: 'https://example.com/', title: 'Example Domain', ts: s(1700000100), folder: ['书签栏'] },
      { url: 'https://news.example.cn/list?a=1&b=2', title: '新闻 & 评论 <今日>', ts: s(1700000250), folder: ['书签栏', '新闻'] },
      { url: "http://127.0.0.1:8080/it's.html", title: 'It\'s "quoted"', ts: s(1700000270), folder: ['书签栏'] },
      { url: 'https://www.example.org/', title: 'Example Org', ts: s(1700000400), folder: ['其他书签'] }
    ]);
    assert.equal(skipped, 2, 'the javascript: and data: entries');
  });

  test('Firefox: top-level links, descriptions, separators, empty folders and place: queries', () => {
    const { records, skipped } = bookmarks.parse(fixture('bookmarks_firefox.html'));
    assert.deepEqual(records, [
      { url: 'https://www.mozilla.org/en-US/firefox/', title: 'Mozilla > Firefox', ts: s(1690000000) },
      { url: 'https://developer.mozilla.org/en-US/', title: 'MDN Web Docs', ts: s(1690000030), folder: ['Bookmarks Toolbar'] },
      { url: 'http://example.net/a%20b', title: '中文 标题', ts: s(1690000070), folder: ['Other Bookmarks'] }
    ]);
    assert.equal(skipped, 2, 'place: and JavaScript: (any case)');
  });

  test('odd input gives what can be read and never throws', () => {
    const cases = [
      ['', []],
      ['not a bookmarks file at all', []],
      ['<DL><p><DT><A HREF="https://a.example/">unclosed', []],
      ['<dl><dt><a href=https://b.example/ add_date=1700000000>lower case, bare value</a></dl>',
        [{ url: 'https://b.example/', title: 'lower case, bare value', ts: s(1700000000) }]],
      ['<DT><A HREF="https://c.example/" ICON="data:x;a>b" ADD_DATE="1700000000123">ms time, ">" in a value</A>',
        [{ url: 'https://c.example/', title: 'ms time, ">" in a value', ts: 1700000000123 }]],
      ['<DT><A HREF="https://d.example/" ADD_DATE="1700000000123456">µs time</A>',
        [{ url: 'https://d.example/', title: 'µs time', ts: 1700000000123 }]],
      ['<DT><A HREF="https://e.example/" ADD_DATE="soon"><b>bold</b>\n  title</A>',
        [{ url: 'https://e.example/', title: 'bold title', ts: 0 }]],
      ['</DL></DL><DT><H3>Lost</H3><DT><A HREF="https://f.example/">after a heading without a list</A>',
        [{ url: 'https://f.example/', title: 'after a heading without a list', ts: 0 }]]
    ];
    for (const [text, want] of cases) assert.deepEqual(bookmarks.parse(text).records, want, text);
  });
});

describe('writing a file other browsers read', () => {
  const list = [
    { url: 'https://a.example/?x=1&y=2', title: 'A & <B>', ts: s(1700000000) + 999 },
    { url: 'https://b.example/', title: 'line\nbreak\ttab', ts: s(1700000001), folder: ['Work', 'Docs'] },
    { url: 'https://c.example/', title: '', ts: s(1700000002), folder: ['Work'] },
    { url: 'https://d.example/', title: '"quoted" \'single\'', ts: 0 }
  ];

  test('the header, one element per line, ADD_DATE in seconds, escaped text', () => {
    const text = bookmarks.write(list);
    const lines = text.split('\n');
    assert.deepEqual(lines.slice(0, 8), [
      '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
      '<!-- This is an automatically generated file.',
      '     It will be read and overwritten.',
      '     DO NOT EDIT! -->',
      '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
      '<TITLE>Bookmarks</TITLE>',
      '<H1>Bookmarks</H1>',
      '<DL><p>'
    ]);
    assert.deepEqual(lines.slice(8), [
      '    <DT><A HREF="https://a.example/?x=1&amp;y=2" ADD_DATE="1700000000">A &amp; &lt;B&gt;</A>',
      '    <DT><H3 ADD_DATE="1700000001" LAST_MODIFIED="1700000001">Work</H3>',
      '    <DL><p>',
      '        <DT><H3 ADD_DATE="1700000001" LAST_MODIFIED="1700000001">Docs</H3>',
      '        <DL><p>',
      '            <DT><A HREF="https://b.example/" ADD_DATE="1700000001">line break tab</A>',
      '        </DL><p>',
      '        <DT><A HREF="https://c.example/" ADD_DATE="1700000002"></A>',
      '    </DL><p>',
      '    <DT><A HREF="https://d.example/" ADD_DATE="0">&quot;quoted&quot; &#39;single&#39;</A>',
      '</DL><p>',
      ''
    ]);
  });

  test('round trip: written, then read, gives the same list (times to the second)', () => {
    const back = bookmarks.parse(bookmarks.write(list)).records;
    const expect = list.map((r) => ({ ...r, title: r.title.replace(/\s+/g, ' '), ts: Math.floor(r.ts / 1000) * 1000 }));
    assert.deepEqual(back, expect);
    for (const name of ['bookmarks_chromium.html', 'bookmarks_firefox.html']) {
      const first = bookmarks.parse(fixture(name)).records;
      assert.deepEqual(bookmarks.parse(bookmarks.write(first)).records, first, name);
    }
  });
});

// A store over a stand-in storage, loaded with `favorites`.
async function storeWith(favorites) {
  const map = new Map([['ovixms.favorites', JSON.stringify(favorites)]]);
  const storage = { getItem: (k) => (map.has(k) ? map.get(k) : null), setItem: (k, v) => map.set(k, String(v)) };
  const store = createStore({ storage });
  await store.load();
  return { store, stored: () => JSON.parse(map.get('ovixms.favorites')) };
}

describe('importing into the favorites', () => {
  test('adds what is new after the favorites there, keeps folders, and counts the rest', async () => {
    const { store, stored } = await storeWith([{ url: 'https://example.com/', title: 'Mine', ts: 5 }]);
    const { records, skipped } = bookmarks.parse(fixture('bookmarks_chromium.html'));
    const r = store.importFavorites(records);
    assert.deepEqual(r, { added: 3, duplicates: 1, overCap: 0 });
    assert.deepEqual(stored().map((f) => [f.url, f.title, f.folder]), [
      ['https://example.com/', 'Mine', undefined],
      ['https://news.example.cn/list?a=1&b=2', '新闻 & 评论 <今日>', ['书签栏', '新闻']],
      ["http://127.0.0.1:8080/it's.html", 'It\'s "quoted"', ['书签栏']],
      ['https://www.example.org/', 'Example Org', ['其他书签']]
    ]);
    assert.equal(importSummary(r, skipped), '已导入 3 个收藏，1 个已在收藏中，跳过 2 个非网页地址');
    assert.deepEqual(store.importFavorites(records), { added: 0, duplicates: 4, overCap: 0 }, 'a second import adds nothing');
  });

  test('stops at the cap of 100 favorites and says how many stayed out', async () => {
    const { store } = await storeWith(Array.from({ length: 98 }, (_, i) => ({ url: `https://h${i}.example/`, title: '', ts: 1 })));
    const r = store.importFavorites(bookmarks.parse(fixture('bookmarks_chromium.html')).records);
    assert.deepEqual(r, { added: 2, duplicates: 0, overCap: 2 });
    assert.equal(store.favorites().length, 100);
    assert.equal(importSummary(r, 0), '已导入 2 个收藏，收藏已满，2 个未导入');
  });

  test('export, then import into an empty profile, gives the same list', async () => {
    const { store: from } = await storeWith([]);
    from.importFavorites(bookmarks.parse(fixture('bookmarks_firefox.html')).records);
    from.addFavorite('https://new.example/', 'Starred here');
    const { store: to } = await storeWith([]);
    to.importFavorites(bookmarks.parse(bookmarks.write(from.favorites())).records);
    const seconds = (list) => list.map((f) => ({ ...f, ts: Math.floor(f.ts / 1000) }));
    assert.deepEqual(seconds(to.favorites()), seconds(from.favorites()));
  });

  test('a file without bookmarks says so', () => {
    assert.equal(importSummary({ added: 0, duplicates: 0, overCap: 0 }, 0), '此文件中没有书签');
    assert.equal(importSummary({ added: 0, duplicates: 0, overCap: 0 }, 3), '没有可导入的网页书签（跳过 3 个非网页地址）');
  });
});
