import { picture } from './picture.js';

// Keeping the content at the top of the view where it is when the same page is laid out again
// (images that arrived changed the heights above it), as browsers anchor scrolling: the first
// text run or image that reaches below the view's top is the anchor, known by its kind, its
// place among the commands of its kind and its text or address; in the new picture the same
// command is looked for near that place and the view scrolled so that it sits as far from the
// top as before.
const NEAR = 64; // how far from its old place among its kind the anchor is looked for

function isAnchorKind(op) {
  return op === picture.OP_TEXT || op === picture.OP_IMG;
}

// The page row where command i starts.
function topOf(pic, i) {
  return pic.op[i] === picture.OP_TEXT ? pic.y[i] - pic.size[i] : pic.y[i];
}

function bottomOf(pic, i) {
  return pic.op[i] === picture.OP_TEXT ? pic.y[i] : pic.y[i] + pic.h[i];
}

// The anchor of a view whose top is page row `top` (page pixels), or null when nothing is there.
function anchorAt(pic, top, viewHeight) {
  let best = -1;
  for (const i of picture.commandsBetween(pic, top, top + Math.max(1, viewHeight))) {
    if (!isAnchorKind(pic.op[i]) || bottomOf(pic, i) <= top) continue;
    if (best < 0 || topOf(pic, i) < topOf(pic, best)) best = i;
  }
  if (best < 0) return null;
  let ordinal = 0;
  for (let i = 0; i < best; i++) if (pic.op[i] === pic.op[best]) ordinal++;
  return { op: pic.op[best], ordinal, text: picture.str(pic, pic.text[best]), offset: topOf(pic, best) - top };
}

// The page row the view's top should be at in `pic` for `anchor`, or null when the anchor is not
// found there.
function topFor(pic, anchor) {
  if (!anchor) return null;
  const found = []; // commands of the anchor's kind, by their place among that kind
  for (let i = 0; i < pic.n; i++) {
    if (pic.op[i] === anchor.op) found.push(i);
  }
  let at = -1;
  for (let d = 0; d <= NEAR && at < 0; d++) {
    for (const k of d === 0 ? [anchor.ordinal] : [anchor.ordinal - d, anchor.ordinal + d]) {
      if (k >= 0 && k < found.length && picture.str(pic, pic.text[found[k]]) === anchor.text) {
        at = found[k];
        break;
      }
    }
  }
  if (at < 0) return null;
  return Math.max(0, topOf(pic, at) - anchor.offset);
}

export const scrollAnchor = { anchorAt, topFor };
