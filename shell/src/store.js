import { addresses } from './addresses.js';

// Settings, favorites and history: read once at boot, held in memory, and written whole to local
// storage after every change. Storage that fails keeps the change for this run, silently.
const STORE_KEYS = { settings: 'ovixms.settings', favorites: 'ovixms.favorites', history: 'ovixms.history' };
const DEFAULT_SETTINGS = { theme: 'light', font: 'normal', start: 'ntp', launch: 'ntp', anim: 'on' };
const HISTORY_CAP = 200;
const FAVORITES_CAP = 100;

export function createStore() {
  const { isWebAddress, hostOf } = addresses;
  let settings = Object.assign({}, DEFAULT_SETTINGS);
  let favorites = [];
  let history = [];
  const listeners = [];

  function readStore(key, fallback) {
    try {
      const raw = localStorage.getItem(key);
      if (!raw) return fallback;
      const v = JSON.parse(raw);
      return v === null || v === undefined ? fallback : v;
    } catch (_) {
      return fallback;
    }
  }

  function writeStore(key, value) {
    try { localStorage.setItem(key, JSON.stringify(value)); } catch (_) { /* full or unavailable */ }
  }

  // Stored values come from an earlier run or from anyone with access to the profile: a settings
  // value that is not an object gives the defaults, list records without a text address are dropped,
  // and titles or times of the wrong type are read as absent.
  function asSettings(v) {
    return v && typeof v === 'object' && !Array.isArray(v) ? v : Object.assign({}, DEFAULT_SETTINGS);
  }

  function asList(v, cap) {
    if (!Array.isArray(v)) return [];
    const out = [];
    for (const r of v) {
      if (out.length >= cap) break;
      if (!r || typeof r !== 'object' || typeof r.url !== 'string' || !r.url) continue;
      out.push({
        url: r.url,
        title: typeof r.title === 'string' ? r.title : '',
        ts: typeof r.ts === 'number' && Number.isFinite(r.ts) ? r.ts : 0
      });
    }
    return out;
  }

  function load() {
    settings = asSettings(readStore(STORE_KEYS.settings, null));
    favorites = asList(readStore(STORE_KEYS.favorites, []), FAVORITES_CAP);
    history = asList(readStore(STORE_KEYS.history, []), HISTORY_CAP);
  }

  // which: 'history' or 'favorites'.
  function changed(which) {
    writeStore(STORE_KEYS[which], which === 'history' ? history : favorites);
    for (const fn of listeners) fn(which);
  }

  function setSetting(key, value) {
    settings[key] = value;
    writeStore(STORE_KEYS.settings, settings);
  }

  function isFav(url) {
    return favorites.some((f) => f.url === url);
  }

  function recordHistory(url, title) {
    if (!isWebAddress(url)) return;
    history = history.filter((h) => h.url !== url);
    history.unshift({ url: url, title: title || hostOf(url), ts: Date.now() });
    if (history.length > HISTORY_CAP) history.length = HISTORY_CAP;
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
    isFav, recordHistory, addFavorite, removeFavorite, dropFavoriteRecord, dropHistoryRecord, clearHistory,
    onChange: (fn) => { listeners.push(fn); }
  };
}
