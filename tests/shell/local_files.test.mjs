// What a local file the user opened becomes: its page, a text page, or nothing for other kinds.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { localPage } from '../../shell/src/local_files.js';
import { preText } from './text_pages.mjs';

const bytes = (s) => new TextEncoder().encode(s);
const URL_OF = (name) => 'file:///tmp/' + encodeURIComponent(name);

test('HTML by name or by its start, text as a text page, anything else refused', () => {
  const gbk = new Uint8Array([...bytes('<meta charset="gbk"><p>'), 0xd6, 0xd0, 0xce, 0xc4]);
  const cases = [
    // [name, bytes, what the page must be: 'html:' + exact text, 'text:' + a line it shows, or null]
    ['page.html', bytes('<p>hi</p>'), 'html:<p>hi</p>'],
    ['PAGE.HTM', bytes('plain words'), 'html:plain words'],
    ['gbk.html', gbk, 'html:<meta charset="gbk"><p>中文'],
    ['notes.txt', bytes('<b>not markup</b>\nline 2'), 'text:<b>not markup</b>'],
    ['README', bytes('\ufeff  <!doctype html><title>t</title>'), 'html:  <!doctype html><title>t</title>'],
    ['LICENSE', bytes('Permission is granted'), 'text:Permission is granted'],
    ['photo.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]), null],
    ['archive.bin', new Uint8Array([1, 2, 0, 3]), null],
    ['doc.pdf', bytes('%PDF-1.7 ...'), null]
  ];
  for (const [name, data, want] of cases) {
    const page = localPage(URL_OF(name), name, data);
    if (want === null) assert.equal(page, null, name);
    else if (want.startsWith('html:')) assert.equal(page, want.slice(5), name);
    else {
      assert.ok(preText(page).startsWith(want.slice(5)), name + ': ' + page);
      assert.ok(page.includes('<title>' + name + '</title>'), name + ' gives the title');
    }
  }
});
