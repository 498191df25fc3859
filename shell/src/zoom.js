// Page zoom, kept per site: Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl+wheel step through the levels
// browsers use, the level of each site is stored, and a badge in the page area shows any level
// other than 100 %. The page is laid out at the page box's width divided by the zoom (times the
// font setting) and painted scaled back up, so zoomed text re-flows instead of overlapping.
const ZOOM_KEY = 'ovixms.zoom';

// The rules, without DOM, so node loads them too.
export const pageZoom = (function () {
  const LEVELS = [0.5, 0.67, 0.75, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
  const MIN = LEVELS[0];
  const MAX = LEVELS[LEVELS.length - 1];
  const MAX_SITES = 500;

  // The next level up (dir > 0) or down (dir < 0) from z, staying at the ends.
  function step(z, dir) {
    if (dir > 0) {
      for (const l of LEVELS) if (l > z + 1e-9) return l;
      return MAX;
    }
    for (let i = LEVELS.length - 1; i >= 0; i--) if (LEVELS[i] < z - 1e-9) return LEVELS[i];
    return MIN;
  }

  // The site a zoom level belongs to: the host of a web address, the address itself otherwise.
  function siteOf(url) {
    const s = String(url === undefined || url === null ? '' : url);
    if (/^https?:/i.test(s)) {
      try { return new URL(s).hostname; } catch (_) { /* unreadable address: its own site */ }
    }
    return s;
  }

  // Stored records from an earlier run: anything but a plain object of levels counts as none.
  function parseRecords(raw) {
    try {
      const v = raw ? JSON.parse(raw) : null;
      return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch (_) {
      return {};
    }
  }

  // A site's level; a missing or unreadable record gives 100 %.
  function levelOf(records, site) {
    const v = Object.prototype.hasOwnProperty.call(records, site) ? records[site] : undefined;
    return typeof v === 'number' && v >= MIN && v <= MAX ? v : 1;
  }

  // The records with the site's level set; 100 % needs no record. The most recent sites are kept.
  function withLevel(records, site, z) {
    const out = {};
    for (const k of Object.keys(records)) if (k !== site && levelOf(records, k) !== 1) out[k] = records[k];
    if (z !== 1) out[site] = z;
    const keys = Object.keys(out);
    for (let i = 0; i < keys.length - MAX_SITES; i++) delete out[keys[i]];
    return out;
  }

  // Width the engine lays the page out at for a page box of width vw shown at `scale`.
  function layoutWidth(vw, scale) {
    return scale > 0 ? vw / scale : vw;
  }

  function label(z) {
    return Math.round(z * 100) + '%';
  }

  return { LEVELS, MIN, MAX, step, siteOf, parseRecords, levelOf, withLevel, layoutWidth, label };
})();

// deps: badge (the indicator button), activeUrl(), repaint().
export function createPageZoom(deps) {
  const { badge } = deps;
  let records = {};
  let wheel = 0; // wheel travel not yet turned into a step

  function load() {
    try { records = pageZoom.parseRecords(localStorage.getItem(ZOOM_KEY)); } catch (_) { records = {}; }
  }

  function levelFor(url) {
    return pageZoom.levelOf(records, pageZoom.siteOf(url));
  }

  function set(z) {
    const site = pageZoom.siteOf(deps.activeUrl());
    if (z === levelFor(deps.activeUrl())) return;
    records = pageZoom.withLevel(records, site, z);
    try { localStorage.setItem(ZOOM_KEY, JSON.stringify(records)); } catch (_) { /* full or unavailable */ }
    show(z);
    deps.repaint();
  }

  // Every site back at the default level.
  function forgetAll() {
    records = {};
    try { localStorage.removeItem(ZOOM_KEY); } catch (_) { /* unavailable */ }
    show(1);
    deps.repaint();
  }

  function stepBy(dir) {
    set(pageZoom.step(levelFor(deps.activeUrl()), dir));
  }

  function reset() {
    set(1);
  }

  // The indicator for the level of the page shown.
  function show(z) {
    badge.hidden = z === 1;
    badge.textContent = pageZoom.label(z);
  }

  // A mouse notch (100 pixels, or 3 lines) is one step; a touchpad's small deltas add up to one.
  function onWheel(e) {
    if (!e.ctrlKey) return;
    e.preventDefault();
    const dy = e.deltaMode === 1 ? e.deltaY * 33 : e.deltaMode === 2 ? e.deltaY * 800 : e.deltaY;
    if (wheel !== 0 && Math.sign(dy) !== Math.sign(wheel)) wheel = 0;
    wheel += dy;
    if (Math.abs(wheel) < 50) return;
    wheel = 0;
    stepBy(dy < 0 ? 1 : -1);
  }

  function bind() {
    window.addEventListener('wheel', onWheel, { passive: false });
    badge.addEventListener('click', reset);
  }

  return { load, levelFor, stepBy, reset, forgetAll, show, bind };
}
