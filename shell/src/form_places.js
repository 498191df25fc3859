import { linkOrder } from './link_order.js';
import { picture } from './picture.js';
import { textfit } from './textfit.js';

// Where a page's controls sit among its painting: the look the engine drew each one with (its
// fill, frame and text), so that the real control laid over it looks the same, and its place in
// document order among the page's links, for Tab. No DOM, so node loads this file too.
export const formPlaces = (function () {
  const { OP_BG, OP_BORDER, OP_TEXT } = picture;

  function inside(c, x, y) {
    return x >= c.x - 0.5 && x <= c.x + c.w + 0.5 && y >= c.y - 0.5 && y <= c.y + c.h + 0.5;
  }

  const near = (a, b) => Math.abs(a - b) <= 0.6;

  // Control c's look: { fill, frame, edge, inset, font, size, colour } as the engine drew it: the
  // fill of its whole box, its frame (a border, or strips along its edges) with the frame's
  // colour and width, how far in from the box its text starts, and the text's font and colour
  // (sizes in page pixels; fill and frame '' when the engine drew none).
  function lookOf(pic, c) {
    const look = { fill: '', frame: '', edge: 0, inset: 0, font: '', size: 0, colour: '' };
    for (const i of picture.commandsBetween(pic, c.y, c.y + Math.max(c.h, 1))) {
      const op = pic.op[i];
      const x = pic.x[i], y = pic.y[i], w = pic.w[i], h = pic.h[i];
      const colour = pic.colour[i] >= 0 ? picture.str(pic, pic.colour[i]) : '';
      if (op === OP_BG && colour && near(x, c.x) && near(y, c.y) && near(w, c.w)) {
        if (near(h, c.h) && !look.fill) look.fill = colour;
        else if (h < c.h / 2 && !look.frame) { look.frame = colour; look.edge = h; }
      } else if (op === OP_BORDER && colour && !look.frame && near(x, c.x) && near(y, c.y) && near(w, c.w) && near(h, c.h)) {
        look.frame = colour;
        look.edge = 1;
      } else if (op === OP_TEXT && !look.font && inside(c, x + 0.5, y - 1)) {
        const run = textfit.runAt(pic, i);
        look.font = run.font;
        look.size = run.size;
        look.colour = colour;
        look.inset = Math.max(0, x - c.x);
      }
    }
    return look;
  }

  // Where control c sits among the commands: the first one drawn inside it, else before whatever
  // comes below its top.
  function placeOf(pic, c) {
    const list = picture.commandsBetween(pic, c.y, c.y + Math.max(c.h, 1));
    for (const i of list) {
      const op = pic.op[i];
      const ax = pic.x[i] + 0.5;
      const ay = op === OP_TEXT ? pic.y[i] - 0.35 * (pic.size[i] || 16) : pic.y[i] + 0.5;
      if (inside(c, ax, ay)) return i;
    }
    for (const i of picture.commandsBetween(pic, c.y, c.y + picture.BAND)) {
      if (pic.y[i] >= c.y) return i - 0.5;
    }
    return pic.n;
  }

  // Controls that can take the focus: shown ones (hidden inputs have no box).
  function focusable(c) {
    return !!c && c.kind !== 'hidden' && c.w > 0 && c.h > 0 && !c.disabled;
  }

  // The page's links and controls in document order, for Tab: [{ link: i } or { control: i }].
  function tabOrder(pic, controls, links) {
    const o = links || linkOrder.orderOf(pic);
    const items = o.order.map((i) => ({ at: o.at[i], link: i }));
    controls.forEach((c, i) => {
      if (focusable(c)) items.push({ at: placeOf(pic, c), control: i, y: c.y, x: c.x });
    });
    // Stable: at one place a link (written before) comes before a control.
    return items
      .map((it, k) => ({ it, k }))
      .sort((a, b) => a.it.at - b.it.at || a.k - b.k)
      .map(({ it }) => (it.link !== undefined ? { link: it.link } : { control: it.control }));
  }

  return { lookOf, placeOf, tabOrder, focusable };
})();
