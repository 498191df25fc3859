import { formPlaces } from './form_places.js';
import { linkOrder } from './link_order.js';

// Tab and Shift+Tab over the page: its links and its form controls in document order. A page
// without controls leaves the walk to the hit layer alone.
// deps: hits (step, focusLink, focusedLink), forms (controls(), picture(), focusedIndex(),
// focusControl(i)).
export function createPageFocus(deps) {
  const { hits, forms } = deps;
  let made = null; // { pic, order, rank }

  function order(pic) {
    if (made && made.pic === pic) return made;
    const links = linkOrder.orderOf(pic);
    const list = formPlaces.tabOrder(pic, forms.controls(), links);
    const rankOfLink = new Map(), rankOfControl = new Map();
    list.forEach((it, k) => {
      if (it.link !== undefined) rankOfLink.set(it.link, k);
      else rankOfControl.set(it.control, k);
    });
    made = { pic, list, links, rankOfLink, rankOfControl };
    return made;
  }

  function hasFocus() {
    return forms.focusedIndex() >= 0;
  }

  // Moves the focus to the next (dir 1) or previous (-1) link or control; false at either end.
  function step(dir) {
    const pic = forms.picture();
    if (!pic || !forms.controls().length) return hits.step(dir);
    const o = order(pic);
    let at = -1;
    const c = forms.focusedIndex();
    if (c >= 0) at = o.rankOfControl.get(c);
    else {
      const l = hits.focusedLink();
      if (l < 0) return false;
      at = o.rankOfLink.get(o.links.head[l]);
    }
    if (at === undefined) return false;
    const next = o.list[at + dir];
    if (!next) return false;
    if (next.link !== undefined) hits.focusLink(next.link);
    else forms.focusControl(next.control);
    return true;
  }

  return { step, hasFocus };
}
