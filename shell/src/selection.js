import { textmodel } from './textmodel.js';

// Selecting the page's painted text with the mouse (drag, double-click a word, triple-click a
// paragraph, shift-click to extend), Ctrl+A, and copying it as plain text. A drag that starts on a
// link selects instead of following it.
const SELECTION_COLOR = 'rgba(252, 165, 165, 0.6)';
const DRAG_SLOP = 4; // pixels the pointer moves before a press becomes a drag

// Puts text on the clipboard: through a copy event first (works without a secure origin), then
// through the asynchronous clipboard.
function copyText(text, toast) {
  let done = false;
  const onCopy = (e) => {
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
    done = true;
  };
  document.addEventListener('copy', onCopy, true);
  try { document.execCommand('copy'); } catch (_) { /* not supported */ }
  document.removeEventListener('copy', onCopy, true);
  if (done) return;
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch(() => toast('无法写入剪贴板', true));
  } else {
    toast('无法写入剪贴板', true);
  }
}

const PRIMARY_DELAY_MS = 150;
const PRIMARY_MAX = 4 * 1024 * 1024; // characters

// On the desktop, what is selected goes to the PRIMARY selection once the selection has settled,
// so that a middle click pastes it in other programs.
export function relayPrimarySelection(selection, host) {
  let timer = 0;
  selection.onChange(() => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      const t = selection.text();
      if (t) host.invoke('ovixSR_primary_set', { text: t.slice(0, PRIMARY_MAX) }).catch(() => {});
    }, PRIMARY_DELAY_MS);
  });
}

// deps: pagebox, painter, pageText, toast.
export function createSelection(deps) {
  const { pagebox, painter, pageText } = deps;
  let anchor = 0;
  let focus = 0;
  let press = null; // { cx, cy, off } of a press that may become a drag
  let dragging = false;
  let swallowClick = false;
  let auto = 0; // timer scrolling while the pointer is dragged past the page box
  let lastPointer = null;
  const changeListeners = [];

  function range() {
    return [Math.min(anchor, focus), Math.max(anchor, focus)];
  }

  function hasSelection() {
    const [a, b] = range();
    return b > a;
  }

  function set(a, f) {
    if (a === anchor && f === focus) return;
    anchor = a;
    focus = f;
    const [x, y] = range();
    pageText.setLayer('selection', y > x ? [{ a: x, b: y, color: SELECTION_COLOR }] : null);
    for (const fn of changeListeners) fn();
  }

  function clear() {
    if (hasSelection()) set(0, 0);
  }

  function text() {
    const m = pageText.model();
    const [a, b] = range();
    return m && b > a ? textmodel.textOf(m, a, b) : '';
  }

  function selectAll() {
    const m = pageText.model();
    if (m) set(0, m.text.length);
  }

  function copy() {
    const t = text();
    if (t) copyText(t, deps.toast);
  }

  function offsetAt(cx, cy) {
    const m = pageText.model();
    if (!m) return 0;
    const p = pageText.pagePoint(cx, cy);
    return textmodel.offsetAt(m, p.x, p.y);
  }

  function onScrollbar(e) {
    const r = pagebox.getBoundingClientRect();
    return e.clientX - r.left >= pagebox.clientWidth || e.clientY - r.top >= pagebox.clientHeight;
  }

  // A press in a form control of the page is the control's: it selects in its own text.
  function inControl(e) {
    return !!e.target && /^(INPUT|TEXTAREA|SELECT|OPTION|BUTTON)$/.test(e.target.tagName);
  }

  function onDown(e) {
    if (e.button !== 0 || onScrollbar(e) || inControl(e) || !pageText.model()) return;
    const off = offsetAt(e.clientX, e.clientY);
    if (e.detail === 2 || e.detail >= 3) {
      const m = pageText.model();
      const [a, b] = e.detail === 2 ? textmodel.wordAt(m, off) : textmodel.blockRange(m, off);
      set(a, b);
      press = null;
      return;
    }
    if (e.shiftKey && hasSelection()) {
      set(anchor, off);
      press = { cx: e.clientX, cy: e.clientY, off: anchor };
      dragging = true;
    } else {
      clear();
      press = { cx: e.clientX, cy: e.clientY, off: off };
      dragging = false;
    }
    window.addEventListener('mousemove', onMove, true);
    window.addEventListener('mouseup', onUp, true);
  }

  function extendTo(cx, cy) {
    set(press.off, offsetAt(cx, cy));
  }

  function onMove(e) {
    if (!press) return;
    if (!dragging) {
      if (Math.hypot(e.clientX - press.cx, e.clientY - press.cy) < DRAG_SLOP) return;
      dragging = true;
    }
    e.preventDefault();
    lastPointer = { cx: e.clientX, cy: e.clientY };
    extendTo(e.clientX, e.clientY);
    autoScroll();
  }

  // Past the top or bottom edge the page scrolls on by the distance, and the selection with it.
  function autoScroll() {
    if (auto) return;
    auto = setInterval(() => {
      const r = pagebox.getBoundingClientRect();
      const p = lastPointer;
      if (!press || !p) return stopAuto();
      const dy = p.cy < r.top ? p.cy - r.top : p.cy > r.bottom ? p.cy - r.bottom : 0;
      const dx = p.cx < r.left ? p.cx - r.left : p.cx > r.right ? p.cx - r.right : 0;
      if (!dx && !dy) return stopAuto();
      pagebox.scrollTop += dy;
      pagebox.scrollLeft += dx;
      extendTo(p.cx, p.cy);
    }, 50);
  }

  function stopAuto() {
    clearInterval(auto);
    auto = 0;
  }

  function onUp() {
    window.removeEventListener('mousemove', onMove, true);
    window.removeEventListener('mouseup', onUp, true);
    stopAuto();
    if (dragging) swallowClick = true;
    setTimeout(() => { swallowClick = false; }, 0);
    press = null;
    dragging = false;
  }

  function bind() {
    pagebox.addEventListener('mousedown', onDown);
    // The click that ends a drag is not a click on a link.
    pagebox.addEventListener('click', (e) => {
      if (!swallowClick) return;
      swallowClick = false;
      e.preventDefault();
      e.stopPropagation();
    }, true);
    painter.onShown(() => { anchor = 0; focus = 0; press = null; });
  }

  return {
    hasSelection, text, selectAll, copy, copyText: (t) => copyText(t, deps.toast), clear, bind,
    // For caret browsing: the selection's ends as offsets, and setting them.
    ends: () => ({ anchor, focus }), setRange: set,
    onChange: (fn) => { changeListeners.push(fn); }
  };
}
