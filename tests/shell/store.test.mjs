// Settings, favorites and history over a stand-in storage: damaged stored values, the caps, and
// storage that fails.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { createStore } from '../../shell/src/store.js';

const KEYS = { settings: 'ovixms.settings', favorites: 'ovixms.favorites', history: 'ovixms.history' };
const DEFAULTS = { theme: 'light', font: 'normal', start: 'ntp', launch: 'ntp', anim: 'on' };
const GOOD = 'http://127.0.0.1:8000/page.html';

// A storage holding `items` (key -> raw text); `fail` makes reads, writes or both throw.
function standIn(items = {}, fail = {}) {
  const map = new Map(Object.entries(items));
  return {
    map,
    getItem(k) {
      if (fail.read) throw new Error('denied');
      return map.has(k) ? map.get(k) : null;
    },
    setItem(k, v) {
      if (fail.write) throw new Error('full');
      map.set(k, String(v));
    }
  };
}

function loaded(items, fail) {
  const storage = standIn(items, fail);
  const store = createStore(storage);
  store.load();
  return { store, storage };
}

const settingsOf = (store) => Object.fromEntries(Object.keys(DEFAULTS).map((k) => [k, store.setting(k)]));
const records = (n, p, now) => Array.from({ length: n }, (_, i) => ({ url: `http://h/${p}${i}`, title: `${p}${i}`, ts: now - i }));

describe('stored values', () => {
  test('damaged values fall back to the defaults or lose only the bad records', () => {
    const cases = [
      { name: 'nothing stored', items: {}, settings: DEFAULTS, favorites: [], history: [] },
      { name: 'not JSON, an object for a list, null',
        items: { [KEYS.settings]: 'not json{', [KEYS.favorites]: '{"url":"x"}', [KEYS.history]: 'null' },
        settings: DEFAULTS, favorites: [], history: [] },
      { name: 'a list for the settings, bad records, an empty value',
        items: {
          [KEYS.settings]: '[1,2]',
          [KEYS.favorites]: JSON.stringify([null, 5, 'str', { title: 'no url' }, { url: 7, title: 'numeric url' },
            { url: '', title: 'empty url' }, { url: GOOD, title: 5, ts: 'yesterday' }, [GOOD]]),
          [KEYS.history]: ''
        },
        settings: DEFAULTS, favorites: [{ url: GOOD, title: '', ts: 0 }], history: [] },
      { name: 'a string for a list, a number past the double range for a time',
        items: { [KEYS.settings]: '"dark"', [KEYS.history]: '"abc"',
          [KEYS.favorites]: `[{"url":"${GOOD}","title":"Kept","ts":1},{"url":"${GOOD}#b","ts":1e400}]` },
        settings: DEFAULTS, favorites: [{ url: GOOD, title: 'Kept', ts: 1 }, { url: `${GOOD}#b`, title: '', ts: 0 }], history: [] },
      // The settings object is kept as it is: a missing start means the blank page to its reader.
      { name: 'a settings object without some keys',
        items: { [KEYS.settings]: '{"theme":"dark"}', [KEYS.history]: JSON.stringify([{ url: GOOD, ts: 0, extra: 1 }]) },
        settings: { theme: 'dark', font: undefined, start: undefined, launch: undefined, anim: undefined },
        favorites: [], history: [{ url: GOOD, title: '', ts: 0 }] },
    ];
    for (const c of cases) {
      const { store } = loaded(c.items);
      assert.deepEqual(settingsOf(store), c.settings, c.name);
      assert.deepEqual(store.favorites(), c.favorites, c.name);
      assert.deepEqual(store.history(), c.history, c.name);
    }
  });

  test('stored lists are read up to their caps, bad records not counted', () => {
    const now = 1000000;
    const { store } = loaded({
      [KEYS.history]: JSON.stringify([null, ...records(250, 'h', now)]),
      [KEYS.favorites]: JSON.stringify([{ url: 3 }, ...records(150, 'f', now)])
    });
    const hist = store.history(), favs = store.favorites();
    assert.equal(hist.length, 200);
    assert.deepEqual([hist[0].url, hist[199].url], ['http://h/h0', 'http://h/h199']);
    assert.equal(favs.length, 100);
    assert.deepEqual([favs[0].url, favs[99].url], ['http://h/f0', 'http://h/f99']);
  });
});

describe('changes', () => {
  test('are written whole and read back by the next run', () => {
    const { store, storage } = loaded({ [KEYS.history]: JSON.stringify(records(200, 'h', 5)) });
    store.recordHistory(GOOD, 'Page');
    store.recordHistory('about:blank', 'not a web page');
    store.recordHistory('http://h/h3', '');
    store.addFavorite(GOOD, '');
    store.setSetting('theme', 'dark');
    const next = createStore(storage);
    next.load();
    assert.deepEqual(next.history().slice(0, 3).map((h) => [h.url, h.title]),
      [['http://h/h3', 'h'], [GOOD, 'Page'], ['http://h/h0', 'h0']], 'newest first, each address once');
    assert.equal(next.history().length, 200, 'the oldest goes');
    assert.equal(next.history()[199].url, 'http://h/h198');
    assert.deepEqual(next.favorites().map((f) => [f.url, f.title]), [[GOOD, '127.0.0.1']]);
    assert.equal(next.setting('theme'), 'dark');
  });

  test('are kept for this run when the storage cannot be read or written', () => {
    for (const fail of [{ read: true }, { write: true }, { read: true, write: true }]) {
      const name = JSON.stringify(fail);
      const { store } = loaded({ [KEYS.settings]: '{"theme":"dark"}' }, fail);
      store.addFavorite(GOOD, 'Page');
      store.recordHistory(GOOD, 'Page');
      store.setSetting('anim', 'off');
      assert.equal(store.isFav(GOOD), true, name);
      assert.deepEqual(store.history().map((h) => h.url), [GOOD], name);
      assert.equal(store.setting('anim'), 'off', name);
      assert.equal(store.setting('theme'), fail.read ? 'light' : 'dark', name);
    }
  });
});
