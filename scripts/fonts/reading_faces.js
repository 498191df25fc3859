// The faces reading mode sets text in: one place for the engine's width table, the CSS family list
// the shell draws each run with, the web fonts and their @font-face rules. Each face is a Latin
// face and a CJK face behind it: a browser takes every character from the first face that has
// it, and the table follows the same order. All of them are Debian packages (fonts-liberation2,
// fonts-noto-cjk). The Latin faces are also served as web fonts by the web edition; the CJK
// faces are too large for that, so the lists go on to the usual system CJK faces.
'use strict';

const LIBERATION = '/usr/share/fonts/truetype/liberation2';
const NOTO_CJK = '/usr/share/fonts/opentype/noto';

// local(): the full and PostScript names find the face in Chromium; WebKitGTK matches the family
// name with the rule's weight instead, so a bold face lists its family name last.
function latin(file, family, fullName, postscriptName) {
  const local = [...new Set([fullName, postscriptName, family])];
  return { file: `${LIBERATION}/${file}`, family, local, webFont: file.replace(/\.ttf$/, '.woff2') };
}

function cjk(file, family) {
  return { file: `${NOTO_CJK}/${file}`, family };
}

const SANS_CJK_FALLBACK = ['Microsoft YaHei', 'PingFang SC'];
const SERIF_CJK_FALLBACK = ['SimSun', 'Songti SC'];

// In the order of the engine's ReadingFace.
const FACES = [
  { name: 'Sans', weight: 400, generic: 'sans-serif', systemCjk: SANS_CJK_FALLBACK,
    latin: latin('LiberationSans-Regular.ttf', 'Liberation Sans', 'Liberation Sans', 'LiberationSans'),
    cjk: cjk('NotoSansCJK-Regular.ttc', 'Noto Sans CJK SC') },
  { name: 'SansBold', weight: 700, generic: 'sans-serif', systemCjk: SANS_CJK_FALLBACK,
    latin: latin('LiberationSans-Bold.ttf', 'Liberation Sans', 'Liberation Sans Bold', 'LiberationSans-Bold'),
    cjk: cjk('NotoSansCJK-Bold.ttc', 'Noto Sans CJK SC') },
  { name: 'Serif', weight: 400, generic: 'serif', systemCjk: SERIF_CJK_FALLBACK,
    latin: latin('LiberationSerif-Regular.ttf', 'Liberation Serif', 'Liberation Serif', 'LiberationSerif'),
    cjk: cjk('NotoSerifCJK-Regular.ttc', 'Noto Serif CJK SC') },
  { name: 'SerifBold', weight: 700, generic: 'serif', systemCjk: SERIF_CJK_FALLBACK,
    latin: latin('LiberationSerif-Bold.ttf', 'Liberation Serif', 'Liberation Serif Bold', 'LiberationSerif-Bold'),
    cjk: cjk('NotoSerifCJK-Bold.ttc', 'Noto Serif CJK SC') },
  { name: 'Mono', weight: 400, generic: 'monospace', systemCjk: SANS_CJK_FALLBACK,
    latin: latin('LiberationMono-Regular.ttf', 'Liberation Mono', 'Liberation Mono', 'LiberationMono'),
    cjk: cjk('NotoSansCJK-Regular.ttc', 'Noto Sans Mono CJK SC') },
  { name: 'MonoBold', weight: 700, generic: 'monospace', systemCjk: SANS_CJK_FALLBACK,
    latin: latin('LiberationMono-Bold.ttf', 'Liberation Mono', 'Liberation Mono Bold', 'LiberationMono-Bold'),
    cjk: cjk('NotoSansCJK-Bold.ttc', 'Noto Sans Mono CJK SC') },
];

// The CSS font-family list a face's runs are drawn with (the text command's `fam`).
function cssFamily(face) {
  const quoted = [face.latin.family, face.cjk.family, ...face.systemCjk].map((f) => `"${f}"`);
  return quoted.concat(face.generic).join(', ');
}

// The licence that comes with the Latin faces, served beside the web fonts.
const LATIN_LICENCE = { file: '/usr/share/doc/fonts-liberation2/copyright', served: 'LICENSE-Liberation.txt' };

module.exports = { FACES, cssFamily, LATIN_LICENCE };
