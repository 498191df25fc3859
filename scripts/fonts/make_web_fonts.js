#!/usr/bin/env node
// Makes the web fonts the web edition serves: each Latin face of scripts/fonts/reading_faces.js as
// WOFF2, and the faces' licence beside them.
//   node scripts/fonts/make_web_fonts.js OUT_DIR NAME...   write OUT_DIR/NAME for each name (a
//                                                           face's .woff2 or the licence's name)
//   node scripts/fonts/make_web_fonts.js --missing          print the source files not installed
// The WOFF2 files keep every table as it is (the null transform) and compress them together with
// Brotli, from node's own zlib: no font package is needed, and the advances are the installed
// face's, byte for byte.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { FACES, LATIN_LICENCE } = require('./reading_faces');
const { readFaces } = require('./sfnt');

// Base 128 with the high bit marking "more", as WOFF2 writes lengths.
function base128(n) {
  const bytes = [n & 0x7f];
  for (n = Math.floor(n / 128); n > 0; n = Math.floor(n / 128)) bytes.unshift(0x80 | (n & 0x7f));
  return Buffer.from(bytes);
}

function pad4(n) {
  return (n + 3) & ~3;
}

function woff2(ttf) {
  const [face] = readFaces(ttf);
  const tables = [...face.tables.values()].filter((t) => t.tag !== 'DSIG').sort((a, b) => (a.tag < b.tag ? -1 : 1));
  const directory = [];
  for (const t of tables) {
    // Flags: tag index 63 (the tag follows); transform version 3 for glyf and loca and 0 for
    // the rest, both meaning "stored as it is".
    const nullTransform = t.tag === 'glyf' || t.tag === 'loca' ? 0xc0 : 0x00;
    directory.push(Buffer.from([nullTransform | 0x3f]), Buffer.from(t.tag, 'latin1'), base128(t.data.length));
  }
  const packed = zlib.brotliCompressSync(Buffer.concat(tables.map((t) => t.data)), {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_MODE]: zlib.constants.BROTLI_MODE_FONT },
  });
  const dir = Buffer.concat(directory);
  const sfntSize = 12 + 16 * tables.length + tables.reduce((n, t) => n + pad4(t.data.length), 0);
  const length = pad4(48 + dir.length + packed.length);
  const header = Buffer.alloc(48);
  header.write('wOF2', 0, 'latin1');
  header.writeUInt32BE(face.flavor, 4);
  header.writeUInt32BE(length, 8);
  header.writeUInt16BE(tables.length, 12);
  header.writeUInt32BE(sfntSize, 16);
  header.writeUInt32BE(packed.length, 20);
  header.writeUInt16BE(1, 24);  // the version of the font file, not of the format
  const out = Buffer.alloc(length);
  Buffer.concat([header, dir, packed]).copy(out);
  return out;
}

function sources() {
  const byName = new Map(FACES.map((f) => [f.latin.webFont, f.latin.file]));
  byName.set(LATIN_LICENCE.served, LATIN_LICENCE.file);
  return byName;
}

function main() {
  const args = process.argv.slice(2);
  const byName = sources();
  if (args[0] === '--missing') {
    for (const file of new Set(byName.values())) if (!fs.existsSync(file)) console.log(file);
    return;
  }
  const [outDir, ...names] = args;
  if (!outDir || names.length === 0) throw new Error('usage: make_web_fonts.js OUT_DIR NAME...');
  fs.mkdirSync(outDir, { recursive: true });
  for (const name of names) {
    const from = byName.get(name);
    if (!from) throw new Error(`${name} is neither a web font of scripts/fonts/reading_faces.js nor its licence`);
    const data = name.endsWith('.woff2') ? woff2(from) : fs.readFileSync(from);
    fs.writeFileSync(path.join(outDir, name), data);
  }
}

try {
  main();
} catch (err) {
  console.error(`make_web_fonts.js: ${err.message}`);
  process.exit(1);
}
