import { charWidths } from './char_widths.js';
import { picture } from './picture.js';

// Text runs and the room the engine laid them out in. In its exact mode the engine knows no
// fonts: it gives every character a fixed share of the font size and places the next run right
// after that estimate. The shell computes the same estimate for a run (the room) and draws the
// run no wider than it, so runs of one line never run into each other. In reading mode the engine
// measured each run with the advances of the faces its family list names, so the run is drawn in
// that list at its natural width: no room. No DOM, so node loads this file too.
//
// The font stacks start with faces whose advances sit close to the engine's shares (Arial-metric
// Liberation Sans for Latin, half-width Noto Sans Mono CJK for code, Noto Sans CJK for wide
// characters, all Debian packages), then the usual Windows and macOS faces.
// `node bench/font_fit.js` measures how well a stack fits.
export const textfit = (function () {
  const STACK_SANS = '"Liberation Sans", "Noto Sans CJK SC", system-ui, -apple-system, ' +
    '"Microsoft YaHei", "PingFang SC", sans-serif';
  const STACK_MONO = '"Noto Sans Mono CJK SC", "Liberation Mono", "Consolas", "Courier New", monospace';
  const TEXT_SIZE = 16; // size of a run whose size is missing or 0

  // The engine holds each share in single precision.
  const f32 = Math.fround;
  function shareOf(cp) {
    return f32(charWidths.shareOf(cp));
  }

  // The engine's advance of `text` at `size`, in single precision summed in order as it does.
  function roomOf(text, size) {
    const s = f32(size);
    let total = 0;
    for (const ch of String(text)) total = f32(total + f32(shareOf(ch.codePointAt(0)) * s));
    return total;
  }

  function num(v) {
    const n = +v;
    return Number.isFinite(n) ? n : 0;
  }

  // What drawing a text command needs: its text, size, canvas font and room.
  function runOf(c) {
    const text = c.t === undefined || c.t === null ? '' : String(c.t);
    const size = num(c.s) || TEXT_SIZE;
    const weight = num(c.w) >= 600 ? 700 : 400;
    const font = weight + ' ' + size + 'px ' + (c.fam === 'monospace' ? STACK_MONO : STACK_SANS);
    return { text: text, size: size, font: font, room: roomOf(text, size) };
  }

  // A reading-mode run: drawn in the family list the engine measured it with, never squeezed.
  function readingRunOf(c) {
    const text = c.t === undefined || c.t === null ? '' : String(c.t);
    const size = num(c.s) || TEXT_SIZE;
    const weight = num(c.w) >= 600 ? 700 : 400;
    const fam = c.fam === undefined || c.fam === null || c.fam === '' ? STACK_SANS : String(c.fam);
    return { text: text, size: size, font: weight + ' ' + size + 'px ' + fam, room: Infinity };
  }

  // The run of text command i of a compact picture.
  function runAt(pic, i) {
    if (pic.reading) {
      return readingRunOf({
        t: picture.str(pic, pic.text[i]), s: pic.size[i], w: pic.weight[i], fam: picture.str(pic, pic.family[i])
      });
    }
    return runOf({
      t: picture.str(pic, pic.text[i]), s: pic.size[i], w: pic.weight[i],
      fam: (pic.flags[i] & picture.F_MONO) ? 'monospace' : ''
    });
  }

  // Width a run is drawn at: its natural width, squeezed into the room when wider, never stretched.
  function drawnWidth(natural, room) {
    return Math.max(0, Math.min(natural, room));
  }

  return { STACK_SANS, STACK_MONO, TEXT_SIZE, shareOf, roomOf, runOf, readingRunOf, runAt, drawnWidth };
})();
