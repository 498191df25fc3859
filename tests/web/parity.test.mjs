// The module's result documents against the native ovix-render's, byte for byte, on the
// pages of corpus/ at several widths.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { corpusDir, loadModule, renderBytes, renderTool, repoRoot } from './helpers.mjs';

const WIDTHS = [800, 375, 1280.5, 10];

function nativeRender(file, width) {
  const out = execFileSync(renderTool, ['--width', String(width), file], { maxBuffer: 1 << 28 });
  const text = out.toString('utf8');
  assert.ok(text.endsWith('\n'), 'ovix-render ends its output with a line break');
  return text.slice(0, -1);
}

// Pages with many fractional lengths, where two number formatters or two maths libraries
// would part ways first.
function fractionalPage(seed) {
  let state = seed;
  const next = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state / 4294967296;
  };
  const num = (max) => (next() * max).toFixed(Math.floor(next() * 4));
  const units = ['px', 'em', '%'];
  let html = '<style>';
  for (let i = 0; i < 6; i++) {
    html += `.c${i}{width:${num(100)}${units[i % 3]};padding:${num(9)}px ${num(2)}em;`;
    html += `margin:${num(20)}px;font-size:${num(30)}px;line-height:${num(3)};`;
    html += `border:${num(4)}px solid #${Math.floor(next() * 0xffffff).toString(16).padStart(6, '0')};`;
    html += `border-radius:${num(12)}px;${i % 2 ? 'display:inline-block;' : ''}${i === 5 ? 'display:flex;gap:' + num(8) + 'px;' : ''}}`;
  }
  html += '</style>';
  for (let i = 0; i < 30; i++) {
    const words = Array.from({ length: 1 + Math.floor(next() * 12) }, (_, j) => 'wïde中文'.slice(0, 1 + ((i + j) % 6)));
    html += `<div class="c${i % 6}"><a href="/${i}">${words.join(' ')}</a> <span class="c${(i + 1) % 6}">${num(1e6)}</span></div>`;
  }
  return html;
}

test('generated pages with fractional lengths', async () => {
  const ex = await loadModule();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-parity-'));
  try {
    for (let seed = 1; seed <= 40; seed++) {
      const file = path.join(scratch, `page${seed}.html`);
      const bytes = Buffer.from(fractionalPage(seed), 'utf8');
      fs.writeFileSync(file, bytes);
      const width = [800, 333.3, 1017.75, 64][seed % 4];
      const { status, text } = renderBytes(ex, bytes, width);
      assert.equal(status, 0);
      assert.equal(text, nativeRender(file, width), `generated page ${seed} at width ${width}`);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

// The engine's fuzz seeds: render seeds start with their width as a little-endian float
// (NaN and infinities included), the others are whole pages; CSS seeds go into a style
// element. Seeds that are not UTF-8 must fail in both.
test('the engine fuzz seeds', async (t) => {
  const seedRoot = path.join(repoRoot, 'tests', 'fuzz', 'corpus');
  if (!fs.existsSync(seedRoot)) return t.skip('no fuzz seeds');
  const ex = await loadModule();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ovix-seeds-'));
  try {
    for (const kind of fs.readdirSync(seedRoot)) {
      for (const name of fs.readdirSync(path.join(seedRoot, kind))) {
        let bytes = fs.readFileSync(path.join(seedRoot, kind, name));
        let width = 800;
        if (kind === 'render' && bytes.length >= 4) {
          width = bytes.readFloatLE(0);
          bytes = bytes.subarray(4);
        } else if (kind === 'css') {
          bytes = Buffer.concat([Buffer.from('<style>'), bytes, Buffer.from('</style><p class=a>x</p>')]);
        }
        const file = path.join(scratch, 'page.html');
        fs.writeFileSync(file, bytes);
        const { status, text } = renderBytes(ex, bytes, width);
        const label = `${kind}/${name} at width ${width}`;
        let expected;
        try {
          expected = nativeRender(file, width);
        } catch (err) {
          assert.equal(err.status, 2, `${label}: ${err.stderr}`);
          assert.match(String(err.stderr), /not valid UTF-8/, label);
          assert.equal(status, -1, label);
          continue;
        }
        assert.equal(status, 0, `${label}: ${text}`);
        assert.equal(text, expected, label);
      }
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});

const pages = fs
  .readdirSync(corpusDir)
  .filter((name) => name.endsWith('.html'))
  .sort();

describe('module and native engine agree', async () => {
  const ex = await loadModule();
  assert.ok(pages.length >= 8, 'corpus pages');
  for (const name of pages) {
    const file = path.join(corpusDir, name);
    test(name, () => {
      const bytes = fs.readFileSync(file);
      for (const width of WIDTHS) {
        const { status, text } = renderBytes(ex, bytes, width);
        assert.equal(status, 0, `${name} at ${width}: ${text}`);
        assert.equal(text, nativeRender(file, width), `${name} at width ${width}`);
      }
    });
  }
});
