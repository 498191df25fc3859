import { budget } from './budget.js';
import { tabPictures } from './tab_pictures.js';
import { pageZoom } from './zoom.js';

// Switching back to a tab shows the picture it last showed at once, when a render now would lay
// its page out the same way: same entry and HTML, same display scale and image sizes, and the
// width the page box has now or will have once the picture is in it (a page taller than the box
// brings the box's scroll bar, which takes its width).
// deps: pagebox.
export function createTabSwitch(deps) {
  const { pagebox } = deps;
  const keeper = tabPictures.createKeeper(budget.PICTURE_BUDGET);
  let bar = -1; // width of a vertical scroll bar, once measured

  function scrollBarWidth() {
    const shown = pagebox.offsetWidth - pagebox.clientWidth;
    if (shown > 0) return shown;
    if (bar < 0) {
      const probe = document.createElement('div');
      probe.style.cssText = 'position:absolute;left:0;top:0;width:100px;height:50px;overflow-y:scroll;visibility:hidden';
      document.body.appendChild(probe);
      bar = probe.offsetWidth - probe.clientWidth;
      probe.remove();
    }
    return bar;
  }

  // The layout widths a picture shown now fits: the page box's width as it is, and as it will be
  // with the picture in it.
  function widthsFor(pic, scale) {
    const now = Math.max(200, pagebox.clientWidth);
    const full = pagebox.offsetWidth;
    const tall = pic.H * scale > pagebox.offsetHeight;
    const after = Math.max(200, tall ? full - scrollBarWidth() : full);
    return [pageZoom.layoutWidth(now, scale), pageZoom.layoutWidth(after, scale)];
  }

  // The kept picture to show for the tab's entry instead of laying `html` out, or null.
  function keptFor(tab, html, entry, scale, images) {
    if (!entry) return null;
    const pic = keeper.find(tab.id, entry, html);
    if (!pic) return null;
    for (const w of widthsFor(pic, scale)) {
      if (tabPictures.laidOutAs(pic, w, scale, images)) return pic;
    }
    return null;
  }

  // The tab shows `pic` for its entry.
  function shown(tab, html, entry, pic) {
    keeper.keep(tab.id, entry, html, pic);
  }

  return {
    keptFor, shown,
    prune: (tabs) => keeper.prune(tabs),
    closed: (tab) => keeper.forget(tab.id),
    used: () => keeper.used(),
    kept: () => keeper.tabs()
  };
}
