import { textmodel } from './textmodel.js';

// Find in page: a bar under the address bar that highlights the matches of its text on the
// canvas, the current one more strongly, and scrolls to the current one.
//
// On a huge page a common word has many thousands of matches: a keystroke looks for the first
// MATCH_CAP of them only (and shows the count as "1000+"), further ones are looked for as the
// current match moves on, and at most MATCH_CAP around the current one are highlighted.
const FIND_COLOR = 'rgba(253, 224, 71, 0.7)';
const FIND_CURRENT_COLOR = 'rgba(249, 115, 22, 0.75)';
const MATCH_CAP = 1000;

// deps: bar, input, count, prev, next, close, pagebox, painter, pageText.
export function createFind(deps) {
  const { bar, input, pagebox, painter, pageText } = deps;
  let matches = [];
  let complete = true; // every match of the page is in `matches`
  let current = -1;

  function isOpen() {
    return !bar.hidden;
  }

  function open() {
    bar.hidden = false;
    input.focus();
    input.select();
    if (input.value) search(true);
  }

  function close() {
    if (!isOpen()) return;
    bar.hidden = true;
    matches = [];
    complete = true;
    current = -1;
    pageText.setLayer('find', null);
    if (document.activeElement === input || document.activeElement === document.body) pagebox.focus({ preventScroll: true });
  }

  // Looks for up to n more matches after the last one found (all of them without n).
  function findMore(n) {
    const m = pageText.model();
    if (complete || !m) return 0;
    const last = matches[matches.length - 1];
    const more = textmodel.findAll(m, input.value, last ? last[1] : 0, n === undefined ? Infinity : n + 1);
    complete = n === undefined || more.length <= n;
    if (!complete) more.pop();
    for (const x of more) matches.push(x);
    return more.length;
  }

  function showCount() {
    if (!input.value) deps.count.textContent = '';
    else if (!matches.length) deps.count.textContent = '无匹配';
    else deps.count.textContent = (current + 1) + ' / ' + matches.length + (complete ? '' : '+');
    deps.count.classList.toggle('none', !!input.value && !matches.length);
  }

  function paintMatches() {
    const from = Math.max(0, Math.min(current - (MATCH_CAP >> 1), matches.length - MATCH_CAP));
    const ranges = [];
    for (let k = from; k < matches.length && k < from + MATCH_CAP; k++) {
      ranges.push({ a: matches[k][0], b: matches[k][1], color: k === current ? FIND_CURRENT_COLOR : FIND_COLOR });
    }
    pageText.setLayer('find', ranges);
    showCount();
  }

  // Page rectangle of a match's first piece.
  function matchBox(k) {
    const m = pageText.model();
    const r = m ? textmodel.rects(m, matches[k][0], matches[k][1]) : [];
    if (!r.length) return null;
    const fs = r[0].run.s * m.scale;
    return { x0: r[0].x0, x1: r[r.length - 1].x1, top: r[0].run.y - fs, bottom: r[0].run.y + fs * 0.3 };
  }

  function reveal(k) {
    const b = matchBox(k);
    if (!b) return;
    const z = pageText.zoomOf(pageText.shownPic());
    const h = pagebox.clientHeight, w = pagebox.clientWidth;
    if (b.top * z < pagebox.scrollTop || b.bottom * z > pagebox.scrollTop + h) {
      pagebox.scrollTop = pageText.scrollFor(0, b.top, 0, Math.round(h / 3)).y;
    }
    if (b.x0 * z < pagebox.scrollLeft || b.x1 * z > pagebox.scrollLeft + w) {
      pagebox.scrollLeft = pageText.scrollFor(b.x0, 0, Math.round(w / 3), 0).x;
    }
  }

  // Whether match k's line reaches down to page row y (as matchBox's bottom, without measuring).
  function endsBelow(m, k, y) {
    const run = textmodel.runAt(m, matches[k][0]);
    return !!run && run.y + run.s * m.scale * 0.3 >= y;
  }

  // fresh: pick the first match at or below the top of the view, and scroll to it.
  function search(fresh) {
    const m = pageText.model();
    matches = [];
    complete = !m || !input.value;
    findMore(MATCH_CAP);
    if (!matches.length) current = -1;
    else if (fresh || current < 0) {
      const z = pageText.zoomOf(pageText.shownPic());
      const top = pagebox.scrollTop / z;
      current = -1;
      for (let k = 0; current < 0; k++) {
        if (k === matches.length && !findMore(MATCH_CAP)) break;
        if (endsBelow(m, k, top)) current = k;
      }
      if (current < 0) current = 0;
    } else current = Math.min(current, matches.length - 1);
    paintMatches();
    if (fresh && current >= 0) reveal(current);
  }

  function step(dir) {
    if (!isOpen()) { open(); return; }
    if (!matches.length) { search(true); return; }
    if (dir > 0 && current === matches.length - 1) findMore(MATCH_CAP);
    if (dir < 0 && current === 0) findMore();
    current = (current + dir + matches.length) % matches.length;
    paintMatches();
    reveal(current);
  }

  function bind() {
    input.addEventListener('input', () => search(true));
    input.addEventListener('keydown', (e) => {
      if (e.key !== 'Enter' || e.isComposing) return;
      e.preventDefault();
      step(e.shiftKey ? -1 : 1);
    });
    deps.prev.addEventListener('click', () => step(-1));
    deps.next.addEventListener('click', () => step(1));
    deps.close.addEventListener('click', close);
    // A new picture (another page, or the same one laid out again) is searched afresh.
    painter.onShown((pic, entry, sameEntry) => {
      if (!isOpen()) return;
      if (!sameEntry) current = -1;
      search(false);
    });
  }

  return { open, close, isOpen, step, bind };
}
