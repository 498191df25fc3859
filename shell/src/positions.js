import { fragments } from './fragments.js';
import { picture } from './picture.js';

// Where a page opens and where the keyboard goes: each entry keeps the scroll position it was
// left at (back, forward, tab switch and reload return there), an address with a fragment opens
// at its target, and a newly shown page takes the keyboard focus so that it scrolls by keys.
// deps: pagebox, addr, painter, pageText, anyModalOpen().
export function createPositions(deps) {
  const { pagebox, addr, painter, pageText } = deps;
  let shown = null; // the entry the page box shows

  // Scroll offsets of the page box for a newly shown entry, or null for the top.
  function startScroll(entry, pic) {
    if (!entry) return null;
    if (entry.scroll) return entry.scroll;
    const frag = fragments.fragmentOf(entry.url);
    if (frag && typeof entry.html === 'string') {
      const c = fragments.locate(pageText.textCommands(pic), fragments.target(entry.html, frag));
      if (c) {
        const y = picture.num(c.y) - (picture.num(c.s) || 16) * 1.2;
        return { x: 0, y: Math.round(pageText.scrollFor(0, y, 0, 0).y) };
      }
    }
    return entry.stay || null;
  }

  // The page box still shows the outgoing entry: keep where it was left, even when the last
  // scroll event has not been delivered yet.
  function leaving(entry) {
    if (entry === shown) entry.scroll = { x: pagebox.scrollLeft, y: pagebox.scrollTop };
  }

  function focusPage(entry) {
    const a = document.activeElement;
    if (deps.anyModalOpen()) return;
    if (a && a !== document.body && a !== addr && a !== pagebox) return; // find bar, menus
    if (entry && entry.failed && a === addr) return; // the typed address needs fixing
    pagebox.focus({ preventScroll: true });
  }

  function bind() {
    pagebox.tabIndex = -1;
    pagebox.addEventListener('scroll', () => {
      if (shown) shown.scroll = { x: pagebox.scrollLeft, y: pagebox.scrollTop };
    }, { passive: true });
    painter.onShown((pic, entry, sameEntry) => {
      shown = entry;
      if (!sameEntry) focusPage(entry);
    });
  }

  return { startScroll, leaving, bind };
}
