// Reading fetched bodies: which encoding decodes them, what kind of response they are, and how
// much history HTML the tabs keep.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { budget } from '../../shell/src/budget.js';
import { charset } from '../../shell/src/charset.js';
import { content } from '../../shell/src/content.js';
import { preText } from './text_pages.mjs';

const ascii = (s) => new Uint8Array(Buffer.from(s, 'latin1'));
const GBK_NI_HAO = [0xc4, 0xe3, 0xba, 0xc3]; // 你好 in GBK
const BIG5_ZHONG = [0xa4, 0xa4]; // 中 in Big5

describe('encoding of a body', () => {
  test('the first rule that gives a known label wins: BOM, header, meta, UTF-8', () => {
    const meta = (decl) => ascii(`<!DOCTYPE html><html><head>${decl}<title>t</title></head>`);
    const cases = [
      ['UTF-8 BOM beats the header', new Uint8Array([0xef, 0xbb, 0xbf, 0x61]), 'text/html; charset=gbk', 'utf-8', 'bom'],
      ['UTF-16LE BOM', new Uint8Array([0xff, 0xfe, 0x61, 0]), '', 'utf-16le', 'bom'],
      ['UTF-16BE BOM', new Uint8Array([0xfe, 0xff, 0, 0x61]), '', 'utf-16be', 'bom'],
      ['header charset', ascii('<p>'), 'text/html; charset=GBK', 'gb18030', 'header'],
      ['quoted header charset beats meta', meta('<meta charset="big5">'), 'text/html;charset="Shift_JIS"', 'shift_jis', 'header'],
      ['gb2312 in the header is read as gb18030', ascii('x'), 'text/html; charset=gb2312', 'gb18030', 'header'],
      ['unknown header label falls to meta', meta('<meta charset="big5">'), 'text/html; charset=klingon', 'big5', 'meta'],
      ['meta charset', meta('<meta charset="gbk">'), 'text/html', 'gb18030', 'meta'],
      ['meta charset without quotes, upper case', meta('<META CHARSET=windows-1252>'), '', 'windows-1252', 'meta'],
      ['meta http-equiv', meta('<meta http-equiv="Content-Type" content="text/html; charset=gb2312">'), null, 'gb18030', 'meta'],
      ['meta http-equiv with single quotes, content first', meta("<meta content='text/html;charset=big5' http-equiv='content-type'>"), '', 'big5', 'meta'],
      ['meta without a charset is passed over', meta('<meta name="viewport" content="width=device-width"><meta charset="gbk">'), '', 'gb18030', 'meta'],
      ['meta inside a comment does not count', meta('<!-- <meta charset="gbk"> -->'), '', 'utf-8', 'default'],
      ['meta claiming UTF-16 is read as UTF-8', meta('<meta charset="utf-16">'), '', 'utf-8', 'meta'],
      ['unknown meta label gives UTF-8', meta('<meta charset="no-such-thing">'), '', 'utf-8', 'default'],
      ['meta past the first 1024 bytes is not seen', ascii(' '.repeat(1030) + '<meta charset="gbk">'), '', 'utf-8', 'default'],
      ['nothing declared', ascii('<p>plain'), 'text/html', 'utf-8', 'default'],
    ];
    for (const [name, bytes, type, encoding, source] of cases) {
      assert.deepEqual(charset.choose(bytes, type), { encoding, source }, name);
    }
  });

  test('decoding gives the text of each encoding and never fails', () => {
    const cases = [
      ['GBK by header', new Uint8Array([0x3c, 0x70, 0x3e, ...GBK_NI_HAO]), 'text/html; charset=gbk', '<p>你好'],
      ['GBK by meta', new Uint8Array([...ascii('<meta charset="gbk">'), ...GBK_NI_HAO]), 'text/html', '<meta charset="gbk">你好'],
      ['Big5 by header', new Uint8Array(BIG5_ZHONG), 'text/html; charset=big5', '中'],
      ['BOM is not part of the text', new Uint8Array([0xef, 0xbb, 0xbf, 0xe4, 0xb8, 0xad]), '', '中'],
      ['broken UTF-8 becomes replacement characters', new Uint8Array([0x61, 0xff, 0x62]), '', 'a\ufffdb'],
    ];
    for (const [name, bytes, type, text] of cases) assert.equal(charset.decode(bytes, type), text, name);
  });

  test('decoding in pieces gives the same text, characters cut between pieces included', () => {
    const utf8 = new Uint8Array(Buffer.from('澄屿 browser 𝄞 内核', 'utf8'));
    const cases = [
      ['UTF-8, cut inside three- and four-byte characters', utf8, 'text/html'],
      ['UTF-8 BOM in the first piece only', new Uint8Array([0xef, 0xbb, 0xbf, ...utf8]), ''],
      ['GBK, cut inside a two-byte character', new Uint8Array([0x3c, 0x70, 0x3e, ...GBK_NI_HAO, ...GBK_NI_HAO]), 'text/html; charset=gbk'],
      ['UTF-16LE with its BOM, cut inside a unit', new Uint8Array([0xff, 0xfe, ...Buffer.from('中文 abc', 'utf16le')]), ''],
      ['broken UTF-8 at a cut', new Uint8Array([0x61, 0xe4, 0xb8, 0x62, 0xff, 0x63]), ''],
    ];
    for (const [name, bytes, type] of cases) {
      for (const piece of [1, 2, 3, 5]) {
        const steps = charset.decodeSteps(bytes, type, piece);
        let r = steps.next();
        let pauses = 0;
        for (; !r.done; r = steps.next()) pauses++;
        assert.equal(r.value, charset.decode(bytes, type), `${name}, pieces of ${piece}`);
        const many = bytes.length > piece;
        assert.equal(pauses, many ? Math.ceil(bytes.length / piece) : 0, `${name}: a pause between pieces and before the join`);
      }
    }
  });
});

describe('kind of a response', () => {
  test('declared types', () => {
    const cases = [
      ['text/html; charset=utf-8', 'html'], ['TEXT/HTML', 'html'], ['application/xhtml+xml', 'html'],
      ['text/plain', 'text'], ['text/css', 'text'], ['application/json', 'text'], ['image/svg+xml', 'image'],
      ['image/png', 'image'], ['application/pdf', 'other'], ['application/zip', 'other'],
      ['application/octet-stream', 'other'], ['video/mp4', 'other'], ['', 'other'],
    ];
    for (const [type, kind] of cases) assert.equal(content.kindOf(type), kind, type);
  });

  test('a body without a type is sniffed from its first bytes', () => {
    const nulAt = (i) => { const b = ascii('x'.repeat(2000)); b[i] = 0; return b; };
    const cases = [
      ['png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]), 'image/png'],
      ['jpeg', new Uint8Array([0xff, 0xd8, 0xff, 0xe0]), 'image/jpeg'],
      ['gif', ascii('GIF89a....'), 'image/gif'],
      ['pdf', ascii('%PDF-1.7\n'), 'application/pdf'],
      ['NUL early is binary', nulAt(1023), 'application/octet-stream'],
      ['NUL late is not looked at', nulAt(1024), 'text/html'],
      ['text', ascii('<html>hello'), 'text/html'],
      ['empty', new Uint8Array(0), 'text/html'],
    ];
    for (const [name, bytes, type] of cases) assert.equal(content.sniff(bytes), type, name);
  });

  test('plain text keeps every character in one preformatted block', () => {
    const html = content.textPage('http://h/dir/notes.txt', 'a < b && c\r\n</pre> <b>x</b>\n\tend\n');
    assert.match(html, /<title>notes\.txt<\/title>/);
    assert.equal(preText(html), 'a < b && c\n</pre> <b>x</b>\n    end\n');
    assert.equal(preText(content.textPage('http://h/a.txt', '\nfirst line empty')), '\nfirst line empty');
  });

  test('an image page fits the image into the page width', () => {
    const size = (html) => /width:(\d+)px;height:(\d+)px/.exec(html).slice(1).map(Number);
    assert.deepEqual(size(content.imagePage('http://h/a.png', 400, 300, 800)), [400, 300]);
    assert.deepEqual(size(content.imagePage('http://h/a.png', 1600, 800, 816)), [800, 400]);
    assert.match(content.imagePage('http://h/a"b.png', 1, 1, 800), /src="http:\/\/h\/a%22b\.png"/);
  });
});

describe('history budget', () => {
  const page = (n, fetched = true) => ({ url: 'http://h/' + n, html: 'x'.repeat(n), fetched });
  const tab = (entries, ei) => ({ entries, ei });

  test('the current entry always stays; then the nearest, back before forward', () => {
    const cur = page(50);
    const back1 = page(10), back2 = page(10), fwd1 = page(10), far = page(5);
    const t = tab([far, back2, back1, cur, fwd1], 3);
    // Room for the current page and two more: the two at distance 1 stay.
    assert.deepEqual(budget.entriesToDrop([t], 70), [back2, far]);
    assert.deepEqual(budget.entriesToDrop([t], 40), [back1, fwd1, back2, far]);
    assert.deepEqual(budget.entriesToDrop([t], 1000), []);
  });

  test('the budget is shared by all tabs; generated and dropped pages are never candidates', () => {
    const a0 = page(31), a1 = page(30);
    const b0 = page(32), bErr = page(33, false), bGone = { url: 'http://h/gone', html: null, fetched: true };
    const tabs = [tab([a0, a1], 1), tab([bGone, bErr, b0], 2)];
    // Kept whatever happens: a1, b0 and the error page, 95 characters.
    assert.deepEqual(budget.entriesToDrop(tabs, 125), [a0]);
    assert.deepEqual(budget.entriesToDrop(tabs, 126), []);
  });

  test('closed tabs share the budget after the open ones, the last closed first', () => {
    const open = tab([page(10), page(40)], 1);
    const older = tab([page(20), page(30)], 1), newer = tab([page(25), page(15, false)], 0);
    // Kept whatever happens: the open tab's current page and the closed error page, 55.
    assert.deepEqual(budget.entriesToDrop([open], 1000, [older, newer]), []);
    assert.deepEqual(budget.entriesToDrop([open], 90, [older, newer]),
      [older.entries[1], older.entries[0]], 'even the current page of a closed tab goes');
    assert.deepEqual(budget.entriesToDrop([open], 70, [older, newer]), [newer.entries[0], older.entries[1], older.entries[0]]);
    assert.deepEqual(budget.entriesToDrop([open], 60, [older, newer]), [open.entries[0], newer.entries[0], older.entries[1], older.entries[0]]);
  });
});
