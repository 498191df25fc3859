// The record of the open tabs kept for the next start: each tab's address and title and which tab
// was active, never their HTML. Reading accepts only what an earlier run could have written and
// drops the rest. No DOM, so node loads this file too.
export const sessionRecord = (function () {
  const MAX_TABS = 50;

  // Generated pages come back as they are; panel and action addresses are not pages.
  function restorable(url) {
    return typeof url === 'string' && (/^https?:\/\/\S/i.test(url) || url === 'about:start' || url === 'about:blank');
  }

  // tabs: [{ url, title }] in strip order; active: index of the active one.
  function make(tabs, active) {
    const out = [];
    let at = 0;
    tabs.forEach((t, k) => {
      if (!restorable(t.url) || out.length >= MAX_TABS) return;
      if (k === active) at = out.length;
      out.push({ url: t.url, title: typeof t.title === 'string' ? t.title : '' });
    });
    return { tabs: out, active: at };
  }

  // { tabs, active } from the stored text, or null when there is nothing usable to restore.
  function parse(raw) {
    let v;
    try { v = typeof raw === 'string' ? JSON.parse(raw) : raw; } catch (_) { return null; }
    if (!v || typeof v !== 'object' || !Array.isArray(v.tabs)) return null;
    const tabs = [];
    let active = 0;
    const want = Number.isInteger(v.active) ? v.active : 0;
    v.tabs.forEach((t, k) => {
      if (!t || typeof t !== 'object' || !restorable(t.url) || tabs.length >= MAX_TABS) return;
      if (k === want) active = tabs.length;
      tabs.push({ url: t.url, title: typeof t.title === 'string' ? t.title.slice(0, 200) : '' });
    });
    return tabs.length ? { tabs: tabs, active: active } : null;
  }

  return { MAX_TABS, restorable, make, parse };
})();
