// How much page HTML the tabs' histories keep: every tab's current entry always, then the other
// entries nearest to their tab's current one, until a total budget is spent. Entries left out
// give up their HTML and are fetched again when revisited. No DOM, so node loads this file too.
export const budget = (function () {
  const HISTORY_BUDGET = 32 * 1024 * 1024; // characters of HTML kept across all tabs
  // Bytes of laid-out pictures kept for switching back to tabs (tab_pictures.js): a 2 MB book
  // printed on one page takes about 4.5 MB, a 100 KB page about 0.25 MB.
  const PICTURE_BUDGET = 32 * 1024 * 1024;

  // Entries whose HTML can be fetched again: fetched web pages only (generated pages are small
  // and cannot be fetched).
  function refetchable(entry) {
    return !!entry && entry.fetched === true && typeof entry.html === 'string';
  }

  // The entries that should drop their HTML so that the kept total stays within `limit`.
  // closed: the tabs kept for reopening ({ entries, ei }, newest last); their pages come after
  // every open tab's, the most recently closed first, and even their current entry may go.
  function entriesToDrop(tabs, limit, closed) {
    let used = 0;
    const candidates = [];
    for (const tab of tabs) {
      tab.entries.forEach((e, i) => {
        if (!e || typeof e.html !== 'string') return;
        if (i === tab.ei || !refetchable(e)) used += e.html.length;
        else candidates.push({ entry: e, distance: Math.abs(i - tab.ei), after: i > tab.ei ? 1 : 0 });
      });
    }
    // Nearest first; at equal distance the earlier entry (back is used more than forward).
    const nearest = (a, b) => a.distance - b.distance || a.after - b.after;
    candidates.sort(nearest);
    const list = closed || [];
    for (let k = list.length - 1; k >= 0; k--) {
      const rec = list[k];
      const own = [];
      rec.entries.forEach((e, i) => {
        if (!e || typeof e.html !== 'string') return;
        if (!refetchable(e)) used += e.html.length;
        else own.push({ entry: e, distance: Math.abs(i - rec.ei), after: i > rec.ei ? 1 : 0 });
      });
      candidates.push(...own.sort(nearest));
    }
    const drop = [];
    let full = false;
    for (const c of candidates) {
      const len = c.entry.html.length;
      if (!full && used + len <= limit) used += len;
      else { full = true; drop.push(c.entry); }
    }
    return drop;
  }

  return { HISTORY_BUDGET, PICTURE_BUDGET, refetchable, entriesToDrop };
})();
