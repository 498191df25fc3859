// The tab strip when its tabs do not fit: the wheel scrolls it sideways, a fade at either end
// shows that more tabs lie beyond it, and the active tab is kept in view (clear of the fades).
const FADE = 28; // as wide as the fades in style.css

export function createTabStrip(strip) {
  function updateEnds() {
    const max = strip.scrollWidth - strip.clientWidth;
    strip.classList.toggle('more-before', max > 0 && strip.scrollLeft > 0.5);
    strip.classList.toggle('more-after', max > 0 && strip.scrollLeft < max - 0.5);
  }

  function revealActive() {
    const node = strip.querySelector('.tab.active');
    if (node) {
      const s = strip.getBoundingClientRect();
      const r = node.getBoundingClientRect();
      if (r.left < s.left + FADE) strip.scrollLeft -= s.left + FADE - r.left;
      else if (r.right > s.right - FADE) strip.scrollLeft += r.right - (s.right - FADE);
    }
    updateEnds();
  }

  function bind() {
    strip.addEventListener('wheel', (e) => {
      if (strip.scrollWidth <= strip.clientWidth || e.ctrlKey) return;
      const delta = Math.abs(e.deltaX) > Math.abs(e.deltaY) ? e.deltaX : e.deltaY;
      const unit = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? strip.clientWidth : 1;
      strip.scrollLeft += delta * unit;
      e.preventDefault();
      updateEnds();
    }, { passive: false });
    strip.addEventListener('scroll', updateEnds);
    window.addEventListener('resize', revealActive);
  }

  return { revealActive, bind };
}
