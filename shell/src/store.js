import { addresses } from './addresses.js';
import { bookmarks } from './bookmarks.js';
import { failures } from './failures.js';

// Settings, favorites and history: read once at boot, held in memory, and written whole after
// every change. The desktop program keeps them in files of its own, which it writes through a
// temporary file renamed over the old one; the web edition keeps them in local storage. A stored
// value that cannot be read is never written over: it is kept aside (as <file>.damaged-<time>, or
// under <key>.damaged-<time> in local storage), what parses of it is recovered, and a notice says
// so. Storage that cannot be written keeps the changes for this run.
const STORE_KEYS = { settings: 'ovixms.settings', favorites: 'ovixms.favorites', history: 'ovixms.history' };
const DEFAULT_SETTINGS = { theme: 'light', font: 'normal', start: 'ntp', launch: 'ntp', anim: 'on' };
const HISTORY_CAP = 200;
const FAVORITES_CAP = 100;
const STORE_NAMES = { settings: '设置', favorites: '收藏', history: '历史记录' };

// Reading stored text: what an earlier run wrote, or what is left of it. No DOM, so node loads
// this part too.
export const storedValues = (function () {
  'use strict';

  // A favorite's folder: the names of the folders it was imported from, outermost first.
  function asFolder(v) {
    return Array.isArray(v) && v.length && v.every((n) => typeof n === 'string') ? v.slice() : null;
  }

  // Stored values come from an earlier run or from anyone with access to the profile: list records
  // without a text address are dropped, and titles, times or folders of the wrong type are read as
  // absent.
  function asList(v, cap) {
    if (!Array.isArray(v)) return [];
    const out = [];
    for (const r of v) {
      if (out.length >= cap) break;
      if (!r || typeof r !== 'object' || typeof r.url !== 'string' || !r.url) continue;
      const rec = {
        url: r.url,
        title: typeof r.title === 'string' ? r.title : '',
        ts: typeof r.ts === 'number' && Number.isFinite(r.ts) ? r.ts : 0
      };
      const folder = asFolder(r.folder);
      if (folder) rec.folder = folder;
      out.push(rec);
    }
    return out;
  }

  function parsed(text) {
    try { return { ok: true, value: JSON.parse(text) }; } catch (_) { return { ok: false }; }
  }

  // The objects that parse among the members of a list cut short or spoilt: each {...} at the
  // list's top level, read on its own.
  function salvageObjects(text) {
    const found = [];
    let depth = 0, start = -1, inString = false, escaped = false;
    for (let i = 0; i < text.length; i++) {
      const c = text[i];
      if (inString) {
        if (escaped) escaped = false;
        else if (c === '\\') escaped = true;
        else if (c === '"') inString = false;
        continue;
      }
      if (c === '"') inString = true;
      else if (c === '{') {
        if (depth === 0) start = i;
        depth++;
      } else if (c === '}' && depth > 0) {
        depth--;
        if (depth === 0) {
          const one = parsed(text.slice(start, i + 1));
          if (one.ok) found.push(one.value);
        }
      }
    }
    return found;
  }

  // { value, damaged }: a list; from text cut short or spoilt, what parses of its records; a value
  // of another kind holds none.
  function readList(text, cap) {
    const whole = parsed(text);
    if (whole.ok) return { value: asList(whole.value, cap), damaged: !Array.isArray(whole.value) };
    return { value: asList(salvageObjects(String(text)), cap), damaged: true };
  }

  // { value, damaged }: a settings object replaces the defaults whole; from text that is not one,
  // the text members that can still be read, over the defaults.
  function readSettings(text) {
    const whole = parsed(text);
    const v = whole.ok ? whole.value : null;
    if (v && typeof v === 'object' && !Array.isArray(v)) return { value: v, damaged: false };
    const value = Object.assign({}, DEFAULT_SETTINGS);
    const member = /"(\w+)"\s*:\s*"((?:[^"\\]|\\.)*)"/g;
    for (let m = member.exec(String(text)); m; m = member.exec(String(text))) {
      if (Object.prototype.hasOwnProperty.call(DEFAULT_SETTINGS, m[1])) {
        const one = parsed('"' + m[2] + '"');
        if (one.ok) value[m[1]] = one.value;
      }
    }
    return { value, damaged: true };
  }

  return { asList, readList, readSettings, salvageObjects };
})();

// Where the values live. read(key) resolves with { state: 'missing' | 'read' | 'damaged' |
// 'unreadable', text, aside, error }; setAside(key) with the name the text is kept under;
// write(key, text) resolves once written.
// storage() gives the local storage, looked up at each use, as a browser may refuse access to it.
function localStoreBackend(storage) {
  function stamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+/, '');
  }
  return {
    read: async (key) => {
      let text;
      // A browser that refuses the storage outright holds no data of ours to lose: quietly.
      try { text = storage().getItem(key); } catch (_) { return { state: 'unreadable', quiet: true }; }
      return text === null || text === '' ? { state: 'missing' } : { state: 'read', text: text };
    },
    setAside: async (key) => {
      const aside = key + '.damaged-' + stamp();
      storage().setItem(aside, storage().getItem(key));
      return aside;
    },
    write: async (key, text) => { storage().setItem(key, text); }
  };
}

// The desktop program's files. What an earlier version left in local storage is taken over once,
// while the program has no file yet.
function hostStoreBackend(host, storage) {
  const local = localStoreBackend(storage);
  const takenOver = new Set();
  return {
    read: async (key) => {
      const r = JSON.parse(await host.invoke('ovixSR_store_read', { key: key }));
      if (r.state !== 'missing') return r;
      let old = null;
      try { old = storage().getItem(key); } catch (_) { /* nothing to take over */ }
      if (!old) return r;
      takenOver.add(key);
      return { state: 'read', text: old, takenOver: true };
    },
    setAside: (key) => (takenOver.has(key) ? local.setAside(key) : host.invoke('ovixSR_store_set_aside', { key: key })),
    write: (key, text) => host.invoke('ovixSR_store_write', { key: key, text: text })
  };
}

// deps (all optional): host (the desktop edition keeps the values in the program's files),
// notice(text) for what the user must know about the stored data, storage (the page's local
// storage unless given; tests give a stand-in with getItem and setItem).
export function createStore(deps) {
  const { isWebAddress, hostOf } = addresses;
  const d = deps || {};
  const notice = d.notice || (() => {});
  const storage = () => d.storage || localStorage;
  const backend = d.host && d.host.desktop ? hostStoreBackend(d.host, storage) : localStoreBackend(storage);
  let settings = Object.assign({}, DEFAULT_SETTINGS);
  let favorites = [];
  let history = [];
  const listeners = [];
  const writable = { settings: true, favorites: true, history: true };

  // Started at once, so writes keep their order; one that fails keeps the change for this run,
  // silently.
  function writeStore(which, value) {
    if (!writable[which]) return;
    try {
      Promise.resolve(backend.write(STORE_KEYS[which], JSON.stringify(value))).catch(() => {});
    } catch (_) { /* full or unavailable */ }
  }

  // Reads one value; `read(text)` gives { value, damaged }. A damaged value is set aside before
  // anything is written under its key again; when it cannot be, the key is not written at all.
  async function loadOne(which, read, fallback, told) {
    const notice = (text) => told.push(text);
    const name = STORE_NAMES[which];
    let r;
    try {
      r = await backend.read(STORE_KEYS[which]);
    } catch (e) {
      r = { state: 'unreadable', error: failures.describe(e, '未知错误') };
    }
    if (r.state === 'missing') return fallback;
    if (r.state === 'unreadable') {
      writable[which] = false;
      if (!r.quiet) notice('无法读取' + name + '（' + (r.error || '未知错误') + '），本次的更改不会保存');
      return fallback;
    }
    if (r.state === 'damaged') {
      notice(name + '数据已损坏，已另存为 ' + r.aside);
      return fallback;
    }
    const got = read(r.text);
    if (r.takenOver && !got.damaged) writeStore(which, got.value);
    if (!got.damaged) return got.value;
    let aside = '';
    try {
      aside = await backend.setAside(STORE_KEYS[which]);
    } catch (e) {
      writable[which] = false;
      notice(name + '数据已损坏且无法另存（' + failures.describe(e, '未知错误') + '），已显示可恢复的部分，本次的更改不会保存');
      return got.value;
    }
    const count = Array.isArray(got.value) ? '，恢复了 ' + got.value.length + ' 条' : '，已恢复可读的部分';
    notice(name + '数据已损坏，已另存为 ' + aside + count);
    writeStore(which, got.value);
    return got.value;
  }

  // What went wrong is told once, all together.
  async function load() {
    const told = [];
    settings = await loadOne('settings', storedValues.readSettings, Object.assign({}, DEFAULT_SETTINGS), told);
    favorites = await loadOne('favorites', (t) => storedValues.readList(t, FAVORITES_CAP), [], told);
    history = await loadOne('history', (t) => storedValues.readList(t, HISTORY_CAP), [], told);
    if (told.length) notice(told.join('；'));
  }

  // which: 'history' or 'favorites'.
  function changed(which) {
    writeStore(which, which === 'history' ? history : favorites);
    for (const fn of listeners) fn(which);
  }

  function setSetting(key, value) {
    settings[key] = value;
    writeStore('settings', settings);
  }

  function isFav(url) {
    return favorites.some((f) => f.url === url);
  }

  function recordHistory(url, title) {
    if (!isWebAddress(url)) return;
    // A revisit keeps the title the page was laid out with until it is laid out again.
    const known = history.find((h) => h.url === url);
    history = history.filter((h) => h.url !== url);
    history.unshift({ url: url, title: title || (known && known.title) || hostOf(url), ts: Date.now() });
    if (history.length > HISTORY_CAP) history.length = HISTORY_CAP;
    changed('history');
  }

  // The page's own title, known once the page has been laid out, replaces the host name that
  // stood for it since the fetch.
  function setHistoryTitle(url, title) {
    const rec = history.find((h) => h.url === url);
    if (!rec || !title || rec.title === title) return;
    rec.title = title;
    changed('history');
  }

  function addFavorite(url, title) {
    favorites.unshift({ url: url, title: title || hostOf(url), ts: Date.now() });
    if (favorites.length > FAVORITES_CAP) favorites.length = FAVORITES_CAP;
    changed('favorites');
  }

  function removeFavorite(url) {
    favorites = favorites.filter((f) => f.url !== url);
    changed('favorites');
  }

  function dropFavoriteRecord(rec) {
    favorites = favorites.filter((f) => f !== rec);
    changed('favorites');
  }

  function dropHistoryRecord(rec) {
    history = history.filter((h) => h !== rec);
    changed('history');
  }

  function dropHistoryRecords(recs) {
    const gone = new Set(recs);
    history = history.filter((h) => !gone.has(h));
    changed('history');
  }

  // Adds the web addresses among `records` that are not favorites yet, after the others, within
  // the cap; { added, duplicates, overCap }.
  function importFavorites(records) {
    const r = bookmarks.merge(favorites, storedValues.asList(records, Infinity).filter((f) => isWebAddress(f.url)), FAVORITES_CAP);
    favorites = r.list;
    if (r.added) changed('favorites');
    return { added: r.added, duplicates: r.duplicates, overCap: r.overCap };
  }

  function clearHistory() {
    history = [];
    changed('history');
  }

  return {
    load,
    setting: (key) => settings[key],
    setSetting,
    favorites: () => favorites,
    history: () => history,
    isFav, recordHistory, setHistoryTitle, addFavorite, removeFavorite, dropFavoriteRecord, dropHistoryRecord,
    dropHistoryRecords, importFavorites, clearHistory,
    onChange: (fn) => { listeners.push(fn); }
  };
}
