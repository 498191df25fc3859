// Which links of a page ask to be downloaded, read from the page's HTML as written.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { downloadLinks } from '../../shell/src/download_links.js';

test('a link with `download` gives its name; other links and attributes do not', () => {
  const html = '<p><a href="/a.zip" download>a</a> <A HREF=\'/b.bin\' DOWNLOAD="b name.bin">b</A>' +
    ' <a href=/c.html>c</a> <a data-download="x" href="/d.bin">d</a> <a download=../e.txt href="/e">e</a>' +
    ' <a href="/a.zip">again, plain</a> <a href="/f&amp;g" download="">f</a></p>';
  const cases = [
    ['/a.zip', ''],
    ['/b.bin', 'b name.bin'],
    ['/c.html', null],
    ['/d.bin', null],
    ['/e', '../e.txt'],
    ['/f&amp;g', ''],
    ['/nowhere', null],
  ];
  for (const [href, want] of cases) assert.equal(downloadLinks.nameFor(html, href), want, href);
  assert.equal(downloadLinks.nameFor(null, '/a.zip'), null);
});
