import { sessionRecord } from './session_record.js';

// Tabs across closing and restarting: Ctrl+Shift+T reopens the last closed tabs with their
// entries and scroll positions, and the open tabs' addresses are kept so that the next start can
// continue where this one ended (the settings' "启动时").
const SESSION_KEY = 'ovixms.session';
const CLOSED_CAP = 10;

// deps: tabs, store.
export function createSession(deps) {
  const { tabs, store } = deps;
  const closed = []; // newest last: { entries, ei, index }
  let started = false; // nothing is written before the stored record has been read

  function remember(tab, index) {
    if (tab.ei < 0 || !tab.entries[tab.ei]) return;
    closed.push({ entries: tab.entries, ei: tab.ei, index: index });
    if (closed.length > CLOSED_CAP) closed.shift();
  }

  function reopen() {
    const rec = closed.pop();
    if (rec) tabs.restoreTab(rec);
  }

  function save() {
    if (!started) return;
    const list = tabs.list();
    const active = tabs.activeTab();
    // A page whose address carries a password a form sent is not kept.
    const secret = (t) => !!(t.entries[t.ei] && t.entries[t.ei].secret);
    const rec = sessionRecord.make(list.map((t) => ({ url: secret(t) ? '' : t.url, title: t.title })), list.indexOf(active));
    try { localStorage.setItem(SESSION_KEY, JSON.stringify(rec)); } catch (_) { /* full or unavailable */ }
  }

  // The first tabs: the last session's when the settings ask for it and its record is usable,
  // otherwise one new tab.
  function start() {
    let rec = null;
    if (store.setting('launch') === 'restore') {
      try { rec = sessionRecord.parse(localStorage.getItem(SESSION_KEY)); } catch (_) { rec = null; }
    }
    started = true;
    if (!rec) {
      tabs.newTab();
      return;
    }
    // In strip order; only the active one comes to the front and loads now, the others when they
    // are first shown.
    rec.tabs.forEach((t, k) => tabs.newTab(t.url, { background: k !== rec.active, lazy: true, title: t.title }));
  }

  function bind() {
    tabs.keepClosed(() => closed);
    tabs.onClose(remember);
    tabs.onChange(save);
  }

  // Drops the stored record and the closed tabs; the open tabs are written again at their next
  // change.
  function forget() {
    closed.length = 0;
    try { localStorage.removeItem(SESSION_KEY); } catch (_) { /* unavailable */ }
  }

  return { start, reopen, forget, bind };
}
