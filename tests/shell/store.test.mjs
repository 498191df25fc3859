// Settings, favorites and history over a stand-in storage: damaged stored values, the caps, and
// storage that fails.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { createStore, storedValues } from '../../shell/src/store.js';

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

async function loaded(items, fail) {
  const storage = standIn(items, fail);
  const told = [];
  const store = createStore({ storage, notice: (text) => told.push(text) });
  await store.load();
  return { store, storage, told };
}

const settingsOf = (store) => Object.fromEntries(Object.keys(DEFAULTS).map((k) => [k, store.setting(k)]));
const records = (n, p, now) => Array.from({ length: n }, (_, i) => ({ url: `http://h/${p}${i}`, title: `${p}${i}`, ts: now - i }));

describe('stored values', () => {
  test('damaged values fall back to the defaults or lose only the bad records', async () => {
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
      const { store } = await loaded(c.items);
      assert.deepEqual(settingsOf(store), c.settings, c.name);
      assert.deepEqual(store.favorites(), c.favorites, c.name);
      assert.deepEqual(store.history(), c.history, c.name);
    }
  });

  test('stored lists are read up to their caps, bad records not counted', async () => {
    const now = 1000000;
    const { store } = await loaded({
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
  test('are written whole and read back by the next run', async () => {
    const { store, storage } = await loaded({ [KEYS.history]: JSON.stringify(records(200, 'h', 5)) });
    store.recordHistory(GOOD, 'Page');
    store.recordHistory('about:blank', 'not a web page');
    store.recordHistory('http://h/h3', '');
    store.addFavorite(GOOD, '');
    store.setSetting('theme', 'dark');
    const next = createStore({ storage });
    await next.load();
    assert.deepEqual(next.history().slice(0, 3).map((h) => [h.url, h.title]),
      [['http://h/h3', 'h3'], [GOOD, 'Page'], ['http://h/h0', 'h0']], 'newest first, each address once, keeping its title');
    assert.equal(next.history().length, 200, 'the oldest goes');
    assert.equal(next.history()[199].url, 'http://h/h198');
    assert.deepEqual(next.favorites().map((f) => [f.url, f.title]), [[GOOD, '127.0.0.1']]);
    assert.equal(next.setting('theme'), 'dark');
  });

  test('are kept for this run when the storage cannot be read or written', async () => {
    for (const fail of [{ read: true }, { write: true }, { read: true, write: true }]) {
      const name = JSON.stringify(fail);
      const { store } = await loaded({ [KEYS.settings]: '{"theme":"dark"}' }, fail);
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

// The desktop program's store commands over a map of file texts; `unreadable` names keys whose
// file cannot be read. Every command is logged.
function fakeHost(files = {}, unreadable = []) {
  const map = new Map(Object.entries(files));
  const log = [];
  return {
    map, log, desktop: true,
    invoke: async (cmd, args) => {
      log.push([cmd, args.key]);
      if (cmd === 'ovixSR_store_read') {
        if (unreadable.includes(args.key)) return JSON.stringify({ state: 'unreadable', error: 'Permission denied' });
        if (!map.has(args.key)) return JSON.stringify({ state: 'missing' });
        return JSON.stringify({ state: 'read', text: map.get(args.key) });
      }
      if (cmd === 'ovixSR_store_set_aside') {
        const aside = args.key + '.damaged-1';
        map.set(aside, map.get(args.key));
        map.delete(args.key);
        return aside;
      }
      if (cmd === 'ovixSR_store_write') return map.set(args.key, args.text) && null;
      throw new Error('unknown ' + cmd);
    }
  };
}

const A = { url: 'https://a.test/', title: 'A', ts: 1 };
const B = { url: 'https://b.test/', title: 'B {x} "q"', ts: 2 };
const settle = () => new Promise((done) => setImmediate(done));

describe('damaged stored values', () => {
  test('lists: what parses of a list cut short or spoilt is kept, another kind holds nothing', () => {
    const whole = JSON.stringify([A, B]);
    const cases = [
      ['a whole list', whole, [A, B], false],
      ['cut inside the second record', whole.slice(0, whole.length - 8), [A], true],
      ['cut after the first record', whole.slice(0, whole.indexOf('},') + 1), [A], true],
      ['a stray byte between records', whole.replace('},{', '},\u0000{'), [A, B], true],
      ['a record where the list belongs', JSON.stringify(A), [], true],
      ['null', 'null', [], true],
      ['nothing that parses', '[{"url":', [], true],
    ];
    for (const [name, text, value, damaged] of cases) {
      assert.deepEqual(storedValues.readList(text, 100), { value, damaged }, name);
    }
    const cut = storedValues.readSettings('{"theme":"dark","font":"lar');
    assert.deepEqual(cut, { value: { ...DEFAULTS, theme: 'dark' }, damaged: true });
  });

  test('are kept aside before anything is written, and a notice says so', async () => {
    const cut = JSON.stringify([A, B]).slice(0, -8);
    const { store, storage, told } = await loaded({ [KEYS.favorites]: cut, [KEYS.settings]: 'not json{' });
    await settle();
    const aside = [...storage.map.keys()].filter((k) => k.includes('.damaged-')).sort();
    assert.equal(aside.length, 2);
    assert.match(aside[0], /^ovixms\.favorites\.damaged-\d{8}T\d{6}Z$/);
    assert.equal(storage.map.get(aside[0]), cut);
    assert.equal(storage.map.get(aside[1]), 'not json{');
    assert.deepEqual(store.favorites(), [A]);
    assert.deepEqual(JSON.parse(storage.map.get(KEYS.favorites)), [A]);
    assert.equal(told.length, 1);
    assert.ok(told[0].includes('收藏数据已损坏，已另存为 ' + aside[0] + '，恢复了 1 条'), told[0]);
  });

  test('a value that cannot be kept aside is never written over', async () => {
    const cut = JSON.stringify([A, B]).slice(0, -8);
    const { store, storage, told } = await loaded({ [KEYS.favorites]: cut }, { write: true });
    store.addFavorite('https://c.test/', 'C');
    await settle();
    assert.equal(storage.map.get(KEYS.favorites), cut);
    assert.deepEqual(store.favorites().map((f) => f.url), ['https://c.test/', A.url]);
    assert.ok(told[0].includes('无法另存'), told[0]);
  });

  test('desktop: files the program could not read are not written; damaged text is set aside first', async () => {
    const host = fakeHost({ [KEYS.favorites]: '[{"url":"https://a.test/","title":"A","ts":1},{"u' }, [KEYS.history]);
    const told = [];
    const store = createStore({ host, storage: standIn(), notice: (t) => told.push(t) });
    await store.load();
    store.recordHistory('https://d.test/', '');
    await settle();
    const commands = host.log.map(([cmd, key]) => cmd.replace('ovixSR_store_', '') + ' ' + key.replace('ovixms.', ''));
    assert.deepEqual(commands, ['read settings', 'read favorites', 'set_aside favorites', 'write favorites', 'read history']);
    assert.deepEqual(JSON.parse(host.map.get(KEYS.favorites)), [A]);
    assert.ok(told[0].includes('无法读取历史记录（Permission denied）'), told[0]);
  });

  test('desktop: values an earlier version left in local storage are taken over', async () => {
    const host = fakeHost();
    const storage = standIn({ [KEYS.favorites]: JSON.stringify([A]) });
    const store = createStore({ host, storage });
    await store.load();
    await settle();
    assert.deepEqual(store.favorites(), [A]);
    assert.deepEqual(JSON.parse(host.map.get(KEYS.favorites)), [A]);
  });
});
