// The module's result documents against the native ovix-render's, byte for byte, on the
// pages of corpus/. Link regions may come out in another order (their order is a hash
// table's), so they are compared as a sorted list of their exact texts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { corpusDir, loadModule, renderBytes, renderTool } from './helpers.mjs';

const WIDTHS = [800, 375, 1280.5, 10];
const LINKS_KEY = ',"links":[';

function nativeRender(file, width) {
  const out = execFileSync(renderTool, ['--width', String(width), file], { maxBuffer: 1 << 28 });
  const text = out.toString('utf8');
  assert.ok(text.endsWith('\n'), 'ovix-render ends its output with a line break');
  return text.slice(0, -1);
}

// Splits the entries of a JSON array's body at its top-level commas.
function entries(body) {
  const parts = [];
  let depth = 0;
  let inString = false;
  let start = 0;
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') inString = true;
    else if (c === '{' || c === '[') depth++;
    else if (c === '}' || c === ']') depth--;
    else if (c === ',' && depth === 0) {
      parts.push(body.slice(start, i));
      start = i + 1;
    }
  }
  if (body.length > 0) parts.push(body.slice(start));
  return parts;
}

// The document without its link regions, and the regions' texts in sorted order.
function comparable(documentText) {
  const at = documentText.lastIndexOf(LINKS_KEY);
  assert.ok(at > 0 && documentText.endsWith(']}'), `not a result document: ${documentText.slice(0, 200)}`);
  const links = entries(documentText.slice(at + LINKS_KEY.length, -2)).sort();
  return { head: documentText.slice(0, at), links };
}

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
        const expected = nativeRender(file, width);
        const { status, text } = renderBytes(ex, bytes, width);
        assert.equal(status, 0, `${name} at ${width}: ${text}`);
        const mine = comparable(text);
        const theirs = comparable(expected);
        assert.equal(mine.head, theirs.head, `${name} at width ${width}`);
        assert.deepEqual(mine.links, theirs.links, `${name} at width ${width}: links`);
      }
    });
  }
});
