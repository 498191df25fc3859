// Bounded rounds of random input through the raw exports: every call either succeeds
// with a readable result document or fails with a non-empty error, and never traps.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { loadModule, renderBytes, renderHtml } from './helpers.mjs';

const ROUNDS = 300;

function generator(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { next, below, pick: (list) => list[below(list.length)] };
}

const FRAGMENTS = [
  '<div>', '</div>', '<p class="a">', '</p>', '<span style="color:red;width:50%">', '</span>',
  '<a href="/x?y=1">', '</a>', '<img src="i.png" width=10>', '<ul><li>', '<table><tr><td>',
  '<style>', '</style>', 'p{margin:1.5em;border:1px solid #abc}', '.a>b{display:flex;gap:3px}',
  '<title>', '</title>', '<br>', '<!--', '-->', '<script>', '</script>', '&amp;', '"', "'", '<',
  '>', '=', ' ', '\n', 'text ', '中文', '😀', '\u2028', '\t', 'display:inline-block', ';', '{', '}',
];

function randomBytes(rand) {
  const out = new Uint8Array(rand.below(2000));
  for (let i = 0; i < out.length; i++) out[i] = rand.below(256);
  return out;
}

function markupSoup(rand, damage) {
  let html = '';
  const count = rand.below(300);
  for (let i = 0; i < count; i++) html += rand.pick(FRAGMENTS);
  const bytes = Buffer.from(html, 'utf8');
  if (damage && bytes.length > 0) {
    for (let i = rand.below(4) + 1; i > 0; i--) bytes[rand.below(bytes.length)] = rand.below(256);
  }
  return new Uint8Array(bytes);
}

function check(ex, bytes, width) {
  const { status, text } = renderBytes(ex, bytes, width);
  if (status === 0) {
    assert.equal(JSON.parse(text).ok, true);
  } else {
    assert.equal(status, -1);
    assert.ok(text.length > 0, 'empty error text');
  }
  return status;
}

describe('random input', () => {
  test('random bytes', async () => {
    const ex = await loadModule();
    const rand = generator(1);
    for (let round = 0; round < ROUNDS; round++) check(ex, randomBytes(rand), 50 + rand.below(1500));
  });

  test('markup soup, intact and damaged', async () => {
    const ex = await loadModule();
    const rand = generator(2);
    for (let round = 0; round < ROUNDS; round++) {
      const damaged = round % 2 === 1;
      const status = check(ex, markupSoup(rand, damaged), rand.pick([10, 320, 800.25, 1920]));
      if (!damaged) assert.equal(status, 0, 'valid UTF-8 always renders');
    }
  });

  test('memory stays bounded across 10,000 renders of one page', async () => {
    const ex = await loadModule();
    const page = '<title>t</title><style>p{color:red}</style>' +
      '<p>words <a href="/x">link</a> 中文</p>'.repeat(40);
    const first = renderHtml(ex, page);
    assert.equal(first.status, 0);
    for (let i = 0; i < 100; i++) renderHtml(ex, page);
    const settled = ex.memory.buffer.byteLength;
    for (let i = 0; i < 10000; i++) renderHtml(ex, page, 800 + (i % 3));
    assert.equal(ex.memory.buffer.byteLength, settled, 'the memory grew while rendering the same page');
    assert.equal(renderHtml(ex, page).text, first.text);
  });
});
