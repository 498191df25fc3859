// A long page's first layout from the start of its HTML must show what the whole page shows there:
// the engine lays out the cut start and the whole of real and benchmark pages, and every command
// and link above the start's last line must be the same in both, in the same order.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { htmlPrefix } from '../../shell/src/html_prefix.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const { bigPage, printPage } = createRequire(import.meta.url)(path.join(root, 'bench', 'page_shapes.js'));
const RENDER = process.env.OVIX_RENDER || path.join(root, 'build', 'ovix-render');

function render(html, width) {
  const out = execFileSync(RENDER, ['--reading', '--width', String(width)], { input: html, maxBuffer: 1 << 30 });
  return JSON.parse(out.toString('utf8'));
}

// The top of the start's last line of text: everything wholly above it is settled.
function settledLine(doc) {
  let top = 0;
  for (const c of doc.cmds) if (c.op === 'text') top = Math.max(top, c.y - c.s);
  return top;
}

const bottom = (c) => (c.op === 'text' ? c.y + c.s * 0.3 : c.y + (c.h || 0));
const above = (list, line) => list.filter((c) => bottom(c) <= line).map((c) => JSON.stringify(c));

const file = (...parts) => fs.readFileSync(path.join(root, ...parts), 'utf8');
const pages = [
  // name, html, least length of the start, least height settled at the wider width
  ['print-shaped page', printPage(1.9 * 1024 * 1024, 1300, 6), 16 * 1024, 1000],
  ['90 KB chapter', printPage(90 * 1024, 60, 1), 16 * 1024, 1000],
  ['long page of sections', bigPage(256 * 1024), 16 * 1024, 1000],
  ['news page', file('bench', 'pages', 'zh_news.html'), 1024, 100],
];

test('the start of a page lays out as the whole page does above its last line', { skip: !fs.existsSync(RENDER) && 'no ovix-render' }, () => {
  for (const [name, html, least, settled] of pages) {
    const cut = htmlPrefix.cutPosition(html, least, html.length);
    assert.ok(cut > 0, `${name}: a place to cut`);
    for (const width of [1264, 480]) {
      const start = render(html.slice(0, cut), width);
      const whole = render(html, width);
      const line = settledLine(start);
      assert.ok(line > settled, `${name} at ${width}: the start covers more than a few lines (${line})`);
      assert.equal(start.title, whole.title, name);
      const cmds = above(start.cmds, line);
      assert.ok(cmds.length > 10, name);
      assert.deepEqual(cmds, above(whole.cmds, line), `${name} at ${width}: commands above ${line}`);
      assert.deepEqual(above(start.links, line), above(whole.links, line), `${name} at ${width}: links above ${line}`);
    }
  }
});
