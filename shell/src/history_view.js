// What the history dialog shows: the entries that match a search, grouped by the local day of
// their visit. No DOM, so node loads this file too.
export const historyView = (function () {
  // Latin letters in either case match each other; every other character only itself (so a
  // search never changes length or meaning under a locale's special cases).
  function fold(s) {
    return String(s).replace(/[A-Z\u00c0-\u024f]/g, (c) => {
      const lower = c.toLowerCase();
      return lower.length === 1 ? lower : c;
    });
  }

  // The words of a search; an entry matches when each is found in its title or its address.
  function termsOf(query) {
    return fold(String(query || '').trim()).split(/\s+/).filter(Boolean);
  }

  function matches(rec, terms) {
    if (!terms.length) return true;
    const hay = fold(rec.title || '') + '\n' + fold(rec.url);
    return terms.every((t) => hay.includes(t));
  }

  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  function dayKey(d) {
    return d.getFullYear() + '-' + pad2(d.getMonth() + 1) + '-' + pad2(d.getDate());
  }

  // "今天", "昨天" or the date, for the local day of `ts` seen at `now`.
  function dayLabel(ts, now) {
    const d = new Date(ts);
    if (isNaN(d.getTime())) return '';
    const today = new Date(now);
    const key = dayKey(d);
    if (key === dayKey(today)) return '今天';
    const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1);
    if (key === dayKey(yesterday)) return '昨天';
    return key;
  }

  // [{ day, label, records }] of the entries matching `query`, in the order of the list (newest
  // first); a day's entries stay together even when the list is out of order.
  function groups(list, query, now) {
    const terms = termsOf(query);
    const byDay = new Map();
    for (const rec of list) {
      if (!matches(rec, terms)) continue;
      const d = new Date(rec.ts);
      const day = isNaN(d.getTime()) ? '' : dayKey(d);
      if (!byDay.has(day)) byDay.set(day, { day: day, label: dayLabel(rec.ts, now), records: [] });
      byDay.get(day).records.push(rec);
    }
    return Array.from(byDay.values());
  }

  return { fold, termsOf, matches, dayLabel, groups };
})();
