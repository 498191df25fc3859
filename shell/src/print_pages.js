import { picture } from './picture.js';

// Where a picture laid out for paper is cut into pages, and which commands each page holds.
// Paper is A4 portrait with 15 mm margins at 96 px per inch: 680 px wide. A page holds a little
// less than the 1009 px printable height, so that rounding in the print path never spills a page
// onto a second sheet. No DOM, so node loads this file too.
//
// A cut never goes through a text line: it moves up to the top of the first line whose box would
// cross the page's bottom, and the rest of the page stays empty. Only a line taller than a page
// is cut where the page ends.
export const printPages = (function () {
  const PAPER_WIDTH = 680;
  const PAGE_HEIGHT = 1000;

  // The box a text run's glyphs reach with its baseline at y: accents and CJK ink above, descenders
  // below. Lines set at the usual 1.2 and more never overlap in it.
  function lineBox(y, size) {
    const s = size > 0 ? size : 16;
    return [y - 0.95 * s, y + 0.25 * s];
  }

  // The text boxes of a picture, sorted by their tops: { tops, bottoms, tallest }.
  function textBoxes(pic) {
    const idx = [];
    for (let i = 0; i < pic.n; i++) if (pic.op[i] === picture.OP_TEXT) idx.push(i);
    const tops = new Float64Array(idx.length);
    const bottoms = new Float64Array(idx.length);
    const boxes = idx.map((i) => lineBox(pic.y[i], pic.size[i]));
    boxes.sort((a, b) => a[0] - b[0]);
    let tallest = 0;
    boxes.forEach((b, k) => {
      tops[k] = b[0];
      bottoms[k] = b[1];
      tallest = Math.max(tallest, b[1] - b[0]);
    });
    return { tops, bottoms, tallest };
  }

  // The number of boxes whose top is above y.
  function countAbove(tops, y) {
    let lo = 0, hi = tops.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (tops[mid] < y) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // The highest top among the boxes a cut at y goes through, or y when none.
  function cutAbove(boxes, y) {
    const { tops, bottoms, tallest } = boxes;
    let best = y;
    for (let k = countAbove(tops, y) - 1; k >= 0 && tops[k] >= y - tallest; k--) {
      if (bottoms[k] > y && tops[k] < best) best = tops[k];
    }
    return best;
  }

  // The first forced break (pic.breaks, ascending) below y, or Infinity.
  function breakBelow(pic, y) {
    const breaks = Array.isArray(pic.breaks) ? pic.breaks : [];
    for (const b of breaks) if (b > y + 0.5) return b;
    return Infinity;
  }

  // The pages of a picture as page rows [top, bottom), at least one. The page's own forced breaks
  // (page-break-before/after, break-before/after) end a page early.
  function pagesOf(pic, pageHeight) {
    const ph = pageHeight > 0 ? pageHeight : PAGE_HEIGHT;
    const H = Math.max(0, pic.H);
    const boxes = textBoxes(pic);
    const pages = [];
    let top = 0;
    do {
      let cut = top + ph;
      const forced = breakBelow(pic, top);
      if (forced <= cut && forced < H) {
        cut = forced;
      } else if (cut < H) {
        // Above the line the cut would go through: the runs of one line cross it together, and
        // the tallest of them decides.
        const above = cutAbove(boxes, cut);
        if (above > top) cut = above;
      }
      const bottom = Math.min(cut, Math.max(H, top + 1));
      pages.push({ top: top, bottom: bottom });
      top = bottom;
    } while (top < H);
    return pages;
  }

  // The commands drawn on a page, in list order: a text run on the page its baseline falls on,
  // any other command on every page it reaches into.
  function commandsOn(pic, page) {
    const out = [];
    const list = picture.commandsBetween(pic, page.top - PAGE_HEIGHT, page.bottom + PAGE_HEIGHT);
    for (let k = 0; k < list.length; k++) {
      const i = list[k];
      const kind = pic.op[i];
      if (kind === picture.OP_NONE) continue;
      if (kind === picture.OP_TEXT) {
        if (pic.y[i] >= page.top && pic.y[i] < page.bottom) out.push(i);
        continue;
      }
      const a = Math.min(pic.y[i], pic.y[i] + pic.h[i]);
      const b = Math.max(pic.y[i], pic.y[i] + pic.h[i]);
      if (b > page.top && a < page.bottom) out.push(i);
    }
    return out;
  }

  return { PAPER_WIDTH, PAGE_HEIGHT, lineBox, pagesOf, commandsOn };
})();
