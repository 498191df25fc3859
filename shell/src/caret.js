import { textmodel } from './textmodel.js';

// Caret browsing (F7): a caret in the page's text, moved by the arrow keys, Home and End (a line's
// ends) and Ctrl+Home/End (the page's), a click putting it where the pointer is; with Shift the
// keys extend the selection from where it started. The caret is an element over the page, so the
// painted page stays as it is.
// deps: pagebox, pageText, selection, painter, toast(text).
export function createCaret(deps) {
  const { pagebox, pageText, selection, painter } = deps;
  let on = false;
  let at = 0;
  let goalX = null; // the x that up and down keep to
  let mark = null;

  function element() {
    if (!mark) {
      mark = document.createElement('div');
      mark.id = 'caret';
      mark.setAttribute('aria-hidden', 'true');
      pagebox.appendChild(mark);
    }
    return mark;
  }

  function draw() {
    const m = on ? pageText.model() : null;
    const box = m ? textmodel.caretBox(m, at) : null;
    if (!box) {
      if (mark) mark.hidden = true;
      return null;
    }
    const z = pageText.zoomOf(pageText.shownPic());
    const el = element();
    el.hidden = false;
    el.style.left = box.x * z + 'px';
    el.style.top = box.top * z + 'px';
    el.style.height = Math.max(1, (box.bottom - box.top) * z) + 'px';
    // Restarts the blink, so the caret shows at once where it went.
    el.classList.remove('blink');
    void el.offsetWidth;
    el.classList.add('blink');
    return { x: box.x * z, top: box.top * z, bottom: box.bottom * z };
  }

  function scrollToCaret(box) {
    if (!box) return;
    const margin = 16;
    if (box.top < pagebox.scrollTop + margin) pagebox.scrollTop = Math.max(0, box.top - margin);
    else if (box.bottom > pagebox.scrollTop + pagebox.clientHeight - margin) {
      pagebox.scrollTop = box.bottom - pagebox.clientHeight + margin;
    }
    if (box.x < pagebox.scrollLeft) pagebox.scrollLeft = Math.max(0, box.x - margin);
    else if (box.x > pagebox.scrollLeft + pagebox.clientWidth - margin) {
      pagebox.scrollLeft = box.x - pagebox.clientWidth + margin;
    }
  }

  // The first offset of the first line at or below the top of the view.
  function firstInView(m) {
    const top = pageText.pagePoint(0, pagebox.getBoundingClientRect().top).y;
    for (const line of m.lines) if (line.bottom > top) return line.start;
    return 0;
  }

  function toggle() {
    on = !on;
    if (on) {
      const m = pageText.model();
      const ends = selection.ends();
      at = selection.hasSelection() ? ends.focus : m ? firstInView(m) : 0;
      goalX = null;
    }
    draw();
    deps.toast(on ? '光标浏览已开启（按 F7 关闭）' : '光标浏览已关闭');
  }

  function step(text, off, dir) {
    let p = off + dir;
    // Never between the halves of a surrogate pair.
    const code = text.charCodeAt(dir > 0 ? p - 1 : p);
    if (code >= 0xd800 && code <= 0xdbff && dir > 0 && p < text.length) p++;
    if (code >= 0xdc00 && code <= 0xdfff && dir < 0 && p > 0) p--;
    return Math.min(Math.max(p, 0), text.length);
  }

  function lineMove(m, off, dir) {
    const line = textmodel.lineAt(m, off);
    if (!line) return off;
    const k = m.runs[line.r0].line + dir;
    if (k < 0 || k >= m.lines.length) return dir < 0 ? 0 : m.text.length;
    const box = textmodel.caretBox(m, off);
    if (goalX === null && box) goalX = box.x;
    const target = m.lines[k];
    return textmodel.offsetAt(m, goalX === null ? 0 : goalX, (target.top + target.bottom) / 2);
  }

  // A key of caret browsing: name is the key's name; with shift it extends the selection.
  function move(name, e) {
    const m = pageText.model();
    if (!m) return;
    const ctrl = !!(e && (e.ctrlKey || e.metaKey));
    let next = at;
    if (name === 'ArrowLeft' || name === 'ArrowRight') {
      next = step(m.text, at, name === 'ArrowLeft' ? -1 : 1);
      goalX = null;
    } else if (name === 'ArrowUp' || name === 'ArrowDown') {
      next = lineMove(m, at, name === 'ArrowUp' ? -1 : 1);
    } else if (name === 'Home' || name === 'End') {
      if (ctrl) next = name === 'Home' ? 0 : m.text.length;
      else next = textmodel.lineRange(m, at)[name === 'Home' ? 0 : 1];
      goalX = null;
    }
    if (e && e.shiftKey) {
      const ends = selection.ends();
      const from = selection.hasSelection() && ends.focus === at ? ends.anchor : at;
      selection.setRange(from, next);
    } else {
      selection.clear();
    }
    at = next;
    scrollToCaret(draw());
  }

  function bind() {
    // A click puts the caret where the pointer is; a drag's selection leaves it at its end.
    pagebox.addEventListener('mouseup', (e) => {
      if (!on || e.button !== 0) return;
      const m = pageText.model();
      if (!m) return;
      if (selection.hasSelection()) at = selection.ends().focus;
      else {
        const p = pageText.pagePoint(e.clientX, e.clientY);
        at = textmodel.offsetAt(m, p.x, p.y);
      }
      goalX = null;
      draw();
    });
    painter.onShown(() => {
      if (!on) return;
      // A new page, or the same one laid out again: its offsets are new, so the caret starts
      // again at the top of the view, once the page's text is known.
      at = 0;
      goalX = null;
      if (mark) mark.hidden = true;
      const m = pageText.readyModel(pageText.shownPic());
      if (m) {
        at = firstInView(m);
        draw();
      }
    });
    pageText.onModelReady(() => {
      if (on && (!mark || mark.hidden)) {
        const m = pageText.model();
        if (m) at = firstInView(m);
        draw();
      }
    });
  }

  return { isOn: () => on, toggle, move, bind };
}
