// The history dialog's search and day groups, and the titles the history keeps.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { historyView } from '../../shell/src/history_view.js';
import { createStore } from '../../shell/src/store.js';
import { strings } from '../../shell/src/strings.js';

process.env.TZ = 'Asia/Shanghai'; // days are local days; this zone has no daylight saving

// 2024-03-10 09:00 local.
const NOW = new Date(2024, 2, 10, 9, 0).getTime();
const at = (d, h, m = 0) => new Date(2024, 2, d, h, m).getTime();

const LIST = [
  { url: 'https://news.example.cn/a', title: '今日新闻 Headlines', ts: at(10, 8, 30) },
  { url: 'https://ÉCOLE.example/', title: 'École Normale', ts: at(10, 0, 5) },
  { url: 'https://docs.example.com/API', title: 'Reference', ts: at(9, 23, 59) },
  { url: 'https://kelvin.example/', title: 'Temperature \u212a', ts: at(9, 12) },
  { url: 'https://old.example/', title: 'Old page', ts: at(1, 12) },
  { url: 'https://older.example/', title: 'Older page', ts: new Date(2023, 11, 31, 23, 0).getTime() }
];

const shape = (groups) => groups.map((g) => [g.label, g.records.map((r) => r.url)]);

describe('history search', () => {
  test('groups by local day: 今天, 昨天, then the date', () => {
    assert.deepEqual(shape(historyView.groups(LIST, '', NOW)), [
      ['今天', ['https://news.example.cn/a', 'https://ÉCOLE.example/']],
      ['昨天', ['https://docs.example.com/API', 'https://kelvin.example/']],
      ['2024-03-01', ['https://old.example/']],
      ['2023-12-31', ['https://older.example/']]
    ]);
  });

  test('finds by title and address, Latin letters in either case, every word', () => {
    const cases = [
      ['headlines', ['https://news.example.cn/a']],
      ['新闻', ['https://news.example.cn/a']],
      ['api', ['https://docs.example.com/API']],
      ['REFERENCE docs', ['https://docs.example.com/API']],
      ['école', ['https://ÉCOLE.example/']],
      ['ÉCOLE normale', ['https://ÉCOLE.example/']],
      ['page', ['https://old.example/', 'https://older.example/']],
      ['  older   PAGE ', ['https://older.example/']],
      // The Kelvin sign is not a Latin letter: it matches only itself, never "k".
      ['k temperature', ['https://kelvin.example/']],
      ['\u212a', ['https://kelvin.example/']],
      ['temperature kk', []],
      ['news nothing', []]
    ];
    for (const [query, urls] of cases) {
      const found = historyView.groups(LIST, query, NOW).flatMap((g) => g.records.map((r) => r.url));
      assert.deepEqual(found, urls, JSON.stringify(query));
    }
  });

  test('a list out of order keeps each day together, in the order days first appear', () => {
    const mixed = [LIST[2], LIST[0], LIST[3], LIST[1]];
    assert.deepEqual(shape(historyView.groups(mixed, '', NOW)), [
      ['昨天', ['https://docs.example.com/API', 'https://kelvin.example/']],
      ['今天', ['https://news.example.cn/a', 'https://ÉCOLE.example/']]
    ]);
  });

  test('yesterday across a month and a year boundary', () => {
    assert.equal(historyView.dayLabel(new Date(2024, 1, 29, 22).getTime(), new Date(2024, 2, 1, 1).getTime()), '昨天');
    assert.equal(historyView.dayLabel(new Date(2023, 11, 31, 1).getTime(), new Date(2024, 0, 1, 0, 1).getTime()), '昨天');
    assert.equal(historyView.dayLabel(new Date(2023, 11, 30, 23).getTime(), new Date(2024, 0, 1, 0, 1).getTime()), '2023-12-30');
  });
});

async function emptyStore() {
  const map = new Map();
  const store = createStore({ storage: { getItem: (k) => (map.has(k) ? map.get(k) : null), setItem: (k, v) => map.set(k, String(v)) } });
  await store.load();
  return { store, stored: () => JSON.parse(map.get('ovixms.history')) };
}

describe('history titles', () => {
  test('the host name stands in until the page is laid out; a revisit keeps the known title', async () => {
    const { store, stored } = await emptyStore();
    const url = 'http://127.0.0.1:8000/page.html';
    store.recordHistory(url, '');
    assert.equal(stored()[0].title, '127.0.0.1');
    store.setHistoryTitle(url, strings.laidOutTitle('  Fixture & \n Page  '));
    assert.equal(stored()[0].title, 'Fixture & Page');
    store.recordHistory('https://other.example/', '');
    store.recordHistory(url, '');
    assert.deepEqual(stored().map((h) => [h.url, h.title]), [[url, 'Fixture & Page'], ['https://other.example/', 'other.example']]);
    store.setHistoryTitle('https://never.example/', 'Not visited');
    assert.equal(stored().length, 2, 'a title for an address not in the history adds nothing');
  });

  test('deleting the entries of a day leaves the others', async () => {
    const { store, stored } = await emptyStore();
    for (const u of ['https://a.example/', 'https://b.example/', 'https://c.example/']) store.recordHistory(u, '');
    const [c, , a] = store.history();
    store.dropHistoryRecords([c, a]);
    assert.deepEqual(stored().map((h) => h.url), ['https://b.example/']);
  });

  test('a page title as the history keeps it', () => {
    const cases = [
      ['', ''],
      ['   ', ''],
      // The engine has decoded the title's references; what is left stays as it is.
      ['a < b & "c" &amp;', 'a < b & "c" &amp;'],
      [' two\n\tlines ', 'two lines'],
      ['x'.repeat(100), 'x'.repeat(80)],
      ['lone \ud800 surrogate', 'lone \ufffd surrogate']
    ];
    for (const [raw, want] of cases) assert.equal(strings.laidOutTitle(raw), want, raw);
  });
});
