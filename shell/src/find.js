import { textmodel } from './textmodel.js';

// Find in page: a bar under the address bar that highlights every match of its text on the
// canvas, the current one more strongly, and scrolls to the current one.
const FIND_COLOR = 'rgba(253, 224, 71, 0.7)';
const FIND_CURRENT_COLOR = 'rgba(249, 115, 22, 0.75)';

// deps: bar, input, count, prev, next, close, pagebox, painter, pageText.
export function createFind(deps) {
  const { bar, input, pagebox, painter, pageText } = deps;
  let matches = [];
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
    current = -1;
    pageText.setLayer('find', null);
    if (document.activeElement === input || document.activeElement === document.body) pagebox.focus({ preventScroll: true });
  }

  function showCount() {
    if (!input.value) deps.count.textContent = '';
    else if (!matches.length) deps.count.textContent = '无匹配';
    else deps.count.textContent = (current + 1) + ' / ' + matches.length;
    deps.count.classList.toggle('none', !!input.value && !matches.length);
  }

  function paintMatches() {
    const ranges = matches.map((m, k) => ({ a: m[0], b: m[1], color: k === current ? FIND_CURRENT_COLOR : FIND_COLOR }));
    // The current match last, so that it is painted over its neighbours.
    if (current >= 0) ranges.push(ranges.splice(current, 1)[0]);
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

  // fresh: pick the first match at or below the top of the view, and scroll to it.
  function search(fresh) {
    const m = pageText.model();
    matches = m ? textmodel.findAll(m, input.value) : [];
    if (!matches.length) current = -1;
    else if (fresh || current < 0) {
      const z = pageText.zoomOf(pageText.shownPic());
      const top = pagebox.scrollTop / z;
      current = 0;
      for (let k = 0; k < matches.length; k++) {
        const b = matchBox(k);
        if (b && b.bottom >= top) { current = k; break; }
      }
    } else current = Math.min(current, matches.length - 1);
    paintMatches();
    if (fresh && current >= 0) reveal(current);
  }

  function step(dir) {
    if (!isOpen()) { open(); return; }
    if (!matches.length) { search(true); return; }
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
