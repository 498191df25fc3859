// Download file names: hostile suggestions become one plain name in the download folder.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { fileNames } from '../../shell/src/file_names.js';

const table = JSON.parse(readFileSync(new URL('../fixtures/safe_file_names.json', import.meta.url), 'utf8'));

test('hostile names become plain file names', () => {
  for (const [given, want] of table.cases) assert.equal(fileNames.safe(given), want, JSON.stringify(given));
});

test('long names are cut to the cap, keeping the extension and whole characters', () => {
  const bytes = (s) => new TextEncoder().encode(s).length;
  const cases = [
    ['a'.repeat(300) + '.pdf', 'a'.repeat(196) + '.pdf'],
    ['文'.repeat(100) + '.txt', '文'.repeat(65) + '.txt'],
    ['b'.repeat(250), 'b'.repeat(200)],
  ];
  for (const [given, want] of cases) {
    assert.equal(fileNames.safe(given), want);
    assert.ok(bytes(fileNames.safe(given)) <= fileNames.MAX_BYTES);
  }
});

test('the suggested name comes from the link, the server, then the address', () => {
  const cases = [
    ['https://a.test/files/report.pdf?x=1', '', '', 'report.pdf'],
    ['https://a.test/files/%E6%8A%A5%E5%91%8A.zip', '', '', '报告.zip'],
    ['https://a.test/', '', '', 'a.test'],
    ['https://a.test/x.bin', '../mine.bin', '', '_mine.bin'],
    ['https://a.test/x.bin', '', 'attachment; filename="q\\"uote.txt"', 'q_uote.txt'],
    ['https://a.test/x.bin', '', "attachment; filename=plain.txt; filename*=UTF-8''%E4%B8%AD.txt", '中.txt'],
    ['https://a.test/x.bin', '', 'attachment; filename=.env', 'env'],
  ];
  for (const [url, link, disposition, want] of cases) {
    assert.equal(fileNames.suggested(url, link, disposition), want, url + ' ' + link + ' ' + disposition);
  }
});

test('clashes are numbered before the extension', () => {
  assert.equal(fileNames.numbered('a.tar.gz', 0), 'a.tar.gz');
  assert.equal(fileNames.numbered('a.zip', 1), 'a (1).zip');
  assert.equal(fileNames.numbered('README', 2), 'README (2)');
});
