#!/usr/bin/env node
// Writes the engine's table of reading-mode text widths, core/layout/face_widths_table.cpp, and
// the shell's @font-face rules, shell/reading_faces.css, from the faces named in
// scripts/fonts/reading_faces.js (Debian's fonts-liberation2 and fonts-noto-cjk) and the
// Unicode Character Database (unicode-data). Both outputs are committed, so building never needs
// the fonts.
//   node scripts/gen_face_widths.js           write the two files
//   node scripts/gen_face_widths.js --check   exit 1 when the committed files differ from what
//                                             the installed faces give, 77 when a face or the
//                                             database is not installed
'use strict';
const fs = require('fs');
const path = require('path');
const { faceNamed } = require('./fonts/sfnt');
const { FACES, cssFamily } = require('./fonts/reading_faces');

const ROOT = path.join(__dirname, '..');
const TABLE = path.join(ROOT, 'core', 'layout', 'face_widths_table.cpp');
const CSS = path.join(ROOT, 'shell', 'reading_faces.css');
const UCD = '/usr/share/unicode';
const SKIPPED = 77;

// The characters the table covers, where the faces have them: the Latin, Greek and Cyrillic
// letters, punctuation and common symbols, and the CJK blocks (ideographs, kana, hangul, CJK
// punctuation, full-width forms). Anything else is estimated at run time.
const BLOCKS = [
  [0x0020, 0x007e], [0x00a0, 0x036f], [0x0370, 0x04ff], [0x1e00, 0x1eff], [0x2000, 0x23ff],
  [0x2460, 0x25ff], [0x2e80, 0x2fdf], [0x3000, 0x33ff], [0x3400, 0x4dbf], [0x4e00, 0x9fff],
  [0xac00, 0xd7a3], [0xf900, 0xfaff], [0xfe10, 0xfe1f], [0xfe30, 0xfe4f], [0xff00, 0xffef],
  [0xfffc, 0xfffd], [0x20000, 0x2a6df],
];
// Canvas text turns these into spaces before it measures.
const CANVAS_SPACES = [0x09, 0x0a, 0x0c, 0x0d];
// A run this long of one advance is stored once.
const MIN_UNIFORM = 8;

function readProperty(file, wanted) {
  const points = new Set();
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.split('#')[0].trim();
    if (!line) continue;
    const [range, prop] = line.split(';').map((s) => s.trim());
    if (prop !== wanted) continue;
    const [lo, hi] = range.split('..').map((h) => parseInt(h, 16));
    for (let cp = lo; cp <= (hi === undefined ? lo : hi); cp++) points.add(cp);
  }
  return points;
}

function versionOf(face) {
  const name = face.table('name');
  const count = name.readUInt16BE(2);
  const strings = name.readUInt16BE(4);
  for (let i = 0; i < count; i++) {
    const at = 6 + 12 * i;
    if (name.readUInt16BE(at) !== 3 || name.readUInt16BE(at + 6) !== 5) continue;
    const start = strings + name.readUInt16BE(at + 10);
    return Buffer.from(name.subarray(start, start + name.readUInt16BE(at + 8))).swap16().toString('utf16le')
      .replace(/;.*/, '').trim();
  }
  return 'unknown version';
}

// The advance of every covered character as the browser draws it with the face's list: from the
// first of its fonts that maps the character. Default-ignorable characters draw nothing.
function advancesOf(fonts, ignorable, emoji) {
  const out = new Map();
  const take = (cp) => {
    for (let source = 0; source < fonts.length; source++) {
      const units = fonts[source].advanceOf(cp);
      if (units !== undefined) return { source, units };
    }
    return undefined;
  };
  const covered = new Set(ignorable);
  for (const [lo, hi] of BLOCKS) for (let cp = lo; cp <= hi; cp++) covered.add(cp);
  for (const cp of [...covered].sort((a, b) => a - b)) {
    if (ignorable.has(cp)) {
      if (cp <= 0xffff) out.set(cp, { source: 0, units: 0 });
      continue;
    }
    if (emoji.has(cp)) continue;  // drawn from an emoji face where the system has one
    const got = take(cp);
    if (got) out.set(cp, got);
  }
  // A character no face has, between two of one advance from one font, is set at that advance:
  // the system face that draws it (another CJK face, mostly) will be of the same kind.
  fillGaps(out, emoji);
  const space = take(0x20);
  for (const cp of CANVAS_SPACES) out.set(cp, space);
  return new Map([...out.entries()].sort((a, b) => a[0] - b[0]));
}

function fillGaps(advances, emoji) {
  const inBlock = (cp) => BLOCKS.findIndex(([lo, hi]) => cp >= lo && cp <= hi);
  const cps = [...advances.keys()].sort((a, b) => a - b);
  for (let i = 0; i + 1 < cps.length; i++) {
    const [a, b] = [cps[i], cps[i + 1]];
    if (b === a + 1 || inBlock(a) < 0 || inBlock(a) !== inBlock(b)) continue;
    const [x, y] = [advances.get(a), advances.get(b)];
    if (x.source !== y.source || x.units !== y.units) continue;
    let clear = true;
    for (let cp = a + 1; cp < b && clear; cp++) clear = !emoji.has(cp);
    if (clear) for (let cp = a + 1; cp < b; cp++) advances.set(cp, x);
  }
}

// Ranges of consecutive characters from one source: a long run of one advance is one uniform
// range, everything else is listed one advance a character.
function rangesOf(advances) {
  const cps = [...advances.keys()];
  const ranges = [];
  const listed = [];
  let i = 0;
  while (i < cps.length) {
    let end = i;
    const { source } = advances.get(cps[i]);
    while (end + 1 < cps.length && cps[end + 1] === cps[end] + 1 && advances.get(cps[end + 1]).source === source) end++;
    // cps[i..end] is one span; cut it into uniform and listed ranges.
    let j = i;
    let listStart = -1;
    const closeList = (upTo) => {
      if (listStart < 0) return;
      ranges.push({ first: cps[listStart], last: cps[upTo], source, uniform: 0, listed: listed.length });
      for (let k = listStart; k <= upTo; k++) listed.push(advances.get(cps[k]).units);
      listStart = -1;
    };
    while (j <= end) {
      let run = j;
      const units = advances.get(cps[j]).units;
      while (run + 1 <= end && advances.get(cps[run + 1]).units === units) run++;
      if (run - j + 1 >= MIN_UNIFORM && cps[j] > 0x7e) {
        closeList(j - 1);
        ranges.push({ first: cps[j], last: cps[run], source, uniform: units, listed: -1 });
      } else if (listStart < 0) {
        listStart = j;
      }
      j = run + 1;
    }
    closeList(end);
    i = end + 1;
  }
  const ascii = ranges.find((r) => r.first <= 0x20 && r.last >= 0x20);
  if (!ascii || ascii.first !== 0x20 || ascii.last < 0x7e || ascii.listed < 0) throw new Error('ASCII is not one listed range');
  return { ranges, listed };
}

function hex(cp) {
  return '0x' + cp.toString(16).toUpperCase().padStart(4, '0');
}

function cppString(text) {
  return '"' + text.replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
}

function tableSource(faces) {
  const out = [];
  out.push('// Generated by scripts/gen_face_widths.js from the faces of scripts/fonts/reading_faces.js.');
  out.push('// Do not edit by hand. Faces:');
  const seen = new Set();
  for (const f of faces) {
    for (const font of f.fonts) {
      const line = `// ${font.label}, ${font.version}`;
      if (!seen.has(line)) out.push(line);
      seen.add(line);
    }
  }
  out.push('#include "layout/face_widths.h"');
  out.push('');
  out.push('namespace ovix::face_widths {');
  out.push('namespace {');
  out.push('');
  out.push('// clang-format off');
  for (const f of faces) {
    out.push(`constexpr std::uint16_t k${f.name}Advances[] = {`);
    for (let i = 0; i < f.listed.length; i += 16) out.push('    ' + f.listed.slice(i, i + 16).join(', ') + ',');
    out.push('};');
    out.push(`constexpr WidthRange k${f.name}Ranges[] = {`);
    for (const r of f.ranges) out.push(`    {${hex(r.first)}, ${hex(r.last)}, ${r.source}, ${r.uniform}, ${r.listed}},`);
    out.push('};');
    out.push('');
  }
  out.push('constexpr FaceWidths kFaces[] = {');
  for (const f of faces) {
    out.push(`    {k${f.name}Ranges, k${f.name}Advances, {${f.fonts.map((x) => x.unitsPerEm).join(', ')}},`);
    out.push(`     ${cppString(f.css)}},`);
  }
  out.push('};');
  out.push('// clang-format on');
  out.push('');
  out.push('}  // namespace');
  out.push('');
  out.push('const FaceWidths& face_widths(ReadingFace face) {');
  out.push('    return kFaces[static_cast<std::size_t>(face)];');
  out.push('}');
  out.push('');
  out.push('}  // namespace ovix::face_widths');
  out.push('');
  return out.join('\n');
}

function cssSource() {
  const out = ['/* Generated by scripts/gen_face_widths.js from scripts/fonts/reading_faces.js: the Latin faces',
    '   reading mode draws with, from the system when installed, else as the web edition serves them. */',
    '',
    '/* The engine sums advances: no kerning, no ligatures, and full-width punctuation side by side',
    '   keeps its full width. */',
    'canvas {',
    '  font-kerning: none;',
    '  font-variant-ligatures: none;',
    '  text-spacing-trim: space-all;',
    '}'];
  for (const f of FACES) {
    out.push('');
    out.push('@font-face {');
    out.push(`  font-family: "${f.latin.family}";`);
    out.push('  font-style: normal;');
    out.push(`  font-weight: ${f.weight};`);
    out.push(`  src: ${f.latin.local.map((n) => `local("${n}")`).join(', ')}, url("fonts/${f.latin.webFont}") format("woff2");`);
    out.push('}');
  }
  out.push('');
  return out.join('\n');
}

function generate() {
  const needed = [...new Set(FACES.flatMap((f) => [f.latin.file, f.cjk.file]))]
    .concat([path.join(UCD, 'DerivedCoreProperties.txt'), path.join(UCD, 'emoji', 'emoji-data.txt')]);
  const missing = needed.filter((f) => !fs.existsSync(f));
  if (missing.length) return { missing };
  const ignorable = readProperty(path.join(UCD, 'DerivedCoreProperties.txt'), 'Default_Ignorable_Code_Point');
  const emoji = readProperty(path.join(UCD, 'emoji', 'emoji-data.txt'), 'Emoji_Presentation');
  const faces = FACES.map((f) => {
    const fonts = [f.latin, f.cjk].map((spec) => {
      const font = faceNamed(spec.file, spec.family);
      font.label = `${spec.family} (${path.basename(spec.file)})`;
      font.version = versionOf(font);
      return font;
    });
    const { ranges, listed } = rangesOf(advancesOf(fonts, ignorable, emoji));
    return { name: f.name, css: cssFamily(f), fonts, ranges, listed };
  });
  return { files: [[TABLE, tableSource(faces)], [CSS, cssSource()]], faces };
}

function main() {
  const check = process.argv.includes('--check');
  const result = generate();
  if (result.missing) {
    console.log(`skipped: not installed: ${result.missing.join(', ')} (scripts/packages/shell.txt, html.txt)`);
    process.exit(check ? SKIPPED : 1);
  }
  let stale = 0;
  for (const [file, text] of result.files) {
    const rel = path.relative(ROOT, file);
    if (check) {
      const committed = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
      if (committed !== text) {
        console.log(`${rel} is stale: run node scripts/gen_face_widths.js and commit it`);
        stale++;
      }
    } else {
      fs.writeFileSync(file, text);
      console.log(`wrote ${rel}`);
    }
  }
  if (!check) {
    for (const f of result.faces) console.log(`${f.name}: ${f.ranges.length} ranges, ${f.listed.length} listed advances`);
  } else if (!stale) {
    console.log('the width table and the @font-face rules match the installed faces');
  }
  process.exit(stale ? 1 : 0);
}

main();
