// Reads what the font tools need from TrueType and OpenType files (single faces and collections):
// the tables, the family names, the character map and the horizontal advances. Node's standard
// library only, so generating the width table and the web fonts needs no font package.
'use strict';
const fs = require('fs');

function tag(buf, at) {
  return buf.toString('latin1', at, at + 4);
}

// The faces of a file: one for a .ttf or .otf, one per member of a .ttc.
function readFaces(file) {
  const buf = fs.readFileSync(file);
  if (tag(buf, 0) !== 'ttcf') return [readFace(buf, 0, file)];
  const count = buf.readUInt32BE(8);
  const faces = [];
  for (let i = 0; i < count; i++) faces.push(readFace(buf, buf.readUInt32BE(12 + 4 * i), file));
  return faces;
}

// One face: its table directory at `offset` of `buf`.
function readFace(buf, offset, file) {
  const flavor = buf.readUInt32BE(offset);
  const count = buf.readUInt16BE(offset + 4);
  const tables = new Map();
  for (let i = 0; i < count; i++) {
    const at = offset + 12 + 16 * i;
    tables.set(tag(buf, at), {
      tag: tag(buf, at),
      checksum: buf.readUInt32BE(at + 4),
      data: buf.subarray(buf.readUInt32BE(at + 8), buf.readUInt32BE(at + 8) + buf.readUInt32BE(at + 12)),
    });
  }
  const table = (name) => {
    const t = tables.get(name);
    if (!t) throw new Error(`${file}: no ${name} table`);
    return t.data;
  };
  const face = { file, flavor, tables, table };
  face.unitsPerEm = table('head').readUInt16BE(18);
  face.families = familyNames(table('name'));
  // The character map and the advances are read on first use: a collection's other members
  // are only looked at for their names.
  let glyphOf = null;
  let widths = null;
  // Advance in font units of the glyph for `cp`, or undefined when the face has none.
  face.advanceOf = (cp) => {
    if (!glyphOf) {
      glyphOf = characterMap(table('cmap'));
      widths = advances(table('hhea'), table('hmtx'), table('maxp').readUInt16BE(4));
    }
    const glyph = glyphOf.get(cp);
    return glyph ? widths[glyph] : undefined;
  };
  return face;
}

// Family names (ids 1 and 16) in every Unicode or Windows record.
function familyNames(name) {
  const count = name.readUInt16BE(2);
  const strings = name.readUInt16BE(4);
  const names = new Set();
  for (let i = 0; i < count; i++) {
    const at = 6 + 12 * i;
    const platform = name.readUInt16BE(at);
    const id = name.readUInt16BE(at + 6);
    if ((id !== 1 && id !== 16) || (platform !== 0 && platform !== 3)) continue;
    const start = strings + name.readUInt16BE(at + 10);
    const raw = name.subarray(start, start + name.readUInt16BE(at + 8));
    names.add(Buffer.from(raw).swap16().toString('utf16le'));
  }
  return names;
}

function advances(hhea, hmtx, glyphs) {
  const metrics = hhea.readUInt16BE(34);
  const out = new Array(glyphs);
  for (let g = 0; g < glyphs; g++) out[g] = hmtx.readUInt16BE(4 * Math.min(g, metrics - 1));
  return out;
}

// Code point to glyph, from the best Unicode subtable (format 12 over format 4).
function characterMap(cmap) {
  const count = cmap.readUInt16BE(2);
  let best = null;
  for (let i = 0; i < count; i++) {
    const platform = cmap.readUInt16BE(4 + 8 * i);
    const encoding = cmap.readUInt16BE(6 + 8 * i);
    const offset = cmap.readUInt32BE(8 + 8 * i);
    const format = cmap.readUInt16BE(offset);
    const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
    if (!unicode || (format !== 4 && format !== 12)) continue;
    if (!best || (format === 12 && best.format === 4)) best = { format, offset };
  }
  if (!best) throw new Error('no Unicode character map');
  const map = new Map();
  const sub = cmap.subarray(best.offset);
  if (best.format === 12) {
    const groups = sub.readUInt32BE(12);
    for (let i = 0; i < groups; i++) {
      const first = sub.readUInt32BE(16 + 12 * i);
      const last = sub.readUInt32BE(20 + 12 * i);
      const glyph = sub.readUInt32BE(24 + 12 * i);
      for (let cp = first; cp <= last; cp++) map.set(cp, glyph + cp - first);
    }
    return map;
  }
  const segments = sub.readUInt16BE(6) / 2;
  const ends = 14;
  const starts = ends + 2 * segments + 2;
  const deltas = starts + 2 * segments;
  const rangeOffsets = deltas + 2 * segments;
  for (let s = 0; s < segments; s++) {
    const end = sub.readUInt16BE(ends + 2 * s);
    const start = sub.readUInt16BE(starts + 2 * s);
    const delta = sub.readInt16BE(deltas + 2 * s);
    const rangeOffset = sub.readUInt16BE(rangeOffsets + 2 * s);
    for (let cp = start; cp <= end && cp !== 0xffff; cp++) {
      let glyph;
      if (rangeOffset === 0) {
        glyph = (cp + delta) & 0xffff;
      } else {
        glyph = sub.readUInt16BE(rangeOffsets + 2 * s + rangeOffset + 2 * (cp - start));
        if (glyph !== 0) glyph = (glyph + delta) & 0xffff;
      }
      if (glyph !== 0) map.set(cp, glyph);
    }
  }
  return map;
}

// The face of `family` among the faces of `file` (a collection holds several).
const opened = new Map();
function faceNamed(file, family) {
  if (!opened.has(file)) opened.set(file, readFaces(file));
  const face = opened.get(file).find((f) => f.families.has(family));
  if (!face) throw new Error(`${file} holds no face of the family ${family}`);
  return face;
}

module.exports = { readFaces, faceNamed };
