// The faces reading mode draws text with (reading_faces.css): loaded before the first page is
// painted, so a run is never drawn in a stand-in face whose widths differ from the engine's, and
// whether this web view's canvas places glyphs on whole pixels, which the engine then follows.
import { textfit } from './textfit.js';

const LOAD_LIMIT_MS = 3000; // a face that has not loaded by then is drawn from the system's
const PROBE_FONT = '400 16px "Liberation Sans", sans-serif';
const PROBE_TEXT = 'iiiiiiii'; // 3.56 px each in the sans face: fractional unless rounded
const WARM_TEXT = 'Aa 澄屿'; // Latin and wide characters, as the start page has

// doc: the shell's document.
export function createFaces(doc) {
  let whole = null; // known once probed
  let canvas = null;

  // A canvas of the document, which WebKitGTK takes text settings from (no kerning, no
  // ligatures); out of sight and out of the accessibility tree.
  function measuringCanvas() {
    if (!canvas) {
      canvas = doc.createElement('canvas');
      canvas.width = canvas.height = 1;
      canvas.setAttribute('aria-hidden', 'true');
      canvas.style.cssText = 'position:absolute;left:-10px;top:-10px;width:1px;height:1px;visibility:hidden';
      (doc.body || doc.documentElement).appendChild(canvas);
    }
    return canvas;
  }

  // A 2D context for measuring runs as the painter draws them.
  function measuringContext() {
    const ctx = measuringCanvas().getContext('2d');
    if ('fontKerning' in ctx) ctx.fontKerning = 'none';
    return ctx;
  }

  // Resolves once every face of the style sheet has loaded or failed, or after the limit.
  function ready() {
    const set = doc.fonts;
    if (!set || typeof set.forEach !== 'function') return Promise.resolve();
    const loads = [];
    set.forEach((face) => {
      if (face.status === 'unloaded') loads.push(face.load().catch(() => null));
    });
    const limit = new Promise((resolve) => setTimeout(resolve, LOAD_LIMIT_MS));
    return Promise.race([Promise.all(loads), limit]).then(() => { whole = null; });
  }

  // The first run measured in a face opens its file (the CJK faces are tens of MB) and looks up
  // its fallbacks. Done while the first page is being rendered, that is not part of its paint.
  function warm() {
    const ctx = measuringContext();
    for (const weight of [400, 700]) {
      ctx.font = weight + ' 16px ' + textfit.STACK_SANS;
      ctx.measureText(WARM_TEXT);
    }
  }

  // Whether the canvas rounds each glyph's advance to whole pixels (WebKitGTK below device
  // scale 2 does; Chromium places glyphs at fractions of a pixel).
  function wholePixelAdvances() {
    if (whole === null) {
      const ctx = measuringContext();
      ctx.font = PROBE_FONT;
      const one = ctx.measureText('i').width;
      const many = ctx.measureText(PROBE_TEXT).width;
      whole = Number.isInteger(one) && Number.isInteger(many) && one > 0;
    }
    return whole;
  }

  return { ready, warm, wholePixelAdvances, measuringContext };
}
