// The direct reader of result documents: for every document in the engine's form it makes the
// same picture as JSON.parse followed by picture.build, and it gives up on anything else, where
// the parsing path takes over.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { picture } from '../../shell/src/picture.js';
import { resultScan } from '../../shell/src/result_scan.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const render = process.env.OVIX_RENDER || path.join(here, '..', '..', 'build', 'ovix-render');
const noEngine = !fs.existsSync(render) && 'no ovix-render built';
const bytes = (text) => new TextEncoder().encode(text);

function sameAsParsed(text, vw = 640, scale = 1) {
  const got = resultScan.scan(bytes(text), vw, scale);
  assert.ok(got, 'the reader gave up on ' + text.slice(0, 120));
  assert.deepEqual(got, picture.build(JSON.parse(text), vw, scale));
  return got;
}

const head = (cmds, links = '', title = '""', width = '640', height = '900') =>
  `{"ok":true,"title":${title},"width":${width},"height":${height},"cmds":[${cmds}],"links":[${links}]}`;
const bg = (c, w = '640', h = '900', r = '0') => `{"op":"bg","x":0,"y":0,"w":${w},"h":${h},"c":"${c}","r":${r}}`;
const run = (t, more = {}) => {
  const o = Object.assign({ x: '8', y: '20', s: '16', c: '"#181a20"', w: '400', fam: '"serif"', dec: 'false', al: '0' }, more);
  return `{"op":"text","x":${o.x},"y":${o.y},"s":${o.s},"c":${o.c},"w":${o.w},"fam":${o.fam},"t":${t},"dec":${o.dec},"al":${o.al}}`;
};

describe('documents the engine writes', () => {
  test('pages of every command kind read the same as through JSON.parse', { skip: noEngine }, () => {
    const pages = [
      ['empty page', ''],
      ['body fill, boxes, borders, radius', '<body style="background:#FAFAF0;margin:3px"><div style="background:#eef2ff;border:1px solid #c7d2fe;border-radius:8px;padding:8.5px">box</div><hr></body>'],
      ['escapes and controls in text and title', '<title>a "q" \\ b</title><pre>tab\there\nline "quoted" back\\slash \u001b esc \u007f del</pre>'],
      ['wide and astral characters', '<p>澄屿浏览器，标点。 😀 é ñ \u{20001} \u2028 sep</p>'],
      ['links, images and families', '<p><a href="/a?x=1&amp;y=&quot;2&quot;">one</a> <a href="https://例子.测试/路径">two</a> <code>mono</code> <u>under</u> <b>bold</b></p><img src="/i.png" style="width:10.25px;height:3px"><p style="text-align:center">c</p><p style="text-align:right">r</p>'],
      ['negative and fractional places', '<div style="margin-top:-40px;margin-left:-7.33px;font-size:13.33px">up and left</div><p style="font-size:0.1px">tiny</p>'],
    ];
    for (const [name, html] of pages) {
      for (const width of ['800', '333.5']) {
        const text = execFileSync(render, ['--width', width], { input: html, encoding: 'utf8' }).replace(/\n$/, '');
        const pic = sameAsParsed(text, +width, 1.15);
        assert.equal(pic.n, JSON.parse(text).cmds.length, name);
      }
    }
  });
});

describe('the engine form written by hand', () => {
  test('numbers, strings and colours at their edges', () => {
    const cases = [
      ['numbers', head([bg('#ffffff', '640.5', '901', '2.5'), run('"n"', { x: '-0', y: '-0.5', s: '2.67', w: '700', al: '2' }),
        run('"big"', { x: '10000000000', y: '123456789012345678', w: '99999', al: '300' }), run('"f"', { x: '0.1', y: '1000.25', s: '0.07' })].join(','))],
      ['escapes', head(run('"a\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u001b\\u00e9\\uD83D\\ude00 lone \\ud800 end"'), '', '"t\\u0000x"')],
      ['raw UTF-8 of every length', head(run('"é 中 😀 \u{10ffff} \u0080"'))],
      ['colours: upper case, empty, not hex, repeated', head([bg('#ABCDEF'), run('"a"', { c: '""' }), run('"b"', { c: '"red"' }),
        run('"c"', { c: '"#abcdef"' }), run('"d"', { c: '"#ABCDEF"' }), `{"op":"border","x":1,"y":2,"w":3,"h":4,"c":"#000000","t":1,"r":2,"b":3,"l":0.5}`].join(','))],
      ['families shared with hrefs and colours, one changing each run', head([run('"a"', { fam: '"monospace"' }), run('"b"', { fam: '"monospace"' }),
        run('"c"', { fam: '"#181a20"' }), run('"d"', { fam: '"mono\\u0073pace"' }), run('"e"', { fam: '""' }), run('"f"', { fam: '"serif"', dec: 'true' }),
        `{"op":"img","x":0,"y":50,"w":20,"h":20,"src":"serif"}`].join(','),
        '{"x":1,"y":2,"w":3,"h":4,"href":"serif"},{"x":1,"y":2,"w":0,"h":4,"href":"zero"},{"x":5,"y":6,"w":7,"h":-1,"href":"neg"},{"x":0,"y":0,"w":1,"h":1,"href":""}')],
      ['page background only when the first fill covers the page', head([bg('#123456', '639', '900')])],
      ['negative height', head([bg('#123456')], '', '""', '640', '-5')],
      ['no commands', head('')],
    ];
    for (const [name, text] of cases) {
      JSON.parse(text); // each case is valid JSON
      const pic = sameAsParsed(text);
      assert.ok(pic, name);
    }
  });

  test('more commands and strings than first room for', () => {
    const cmds = [];
    for (let i = 0; i < 3000; i++) cmds.push(run(JSON.stringify('run ' + i + ' ' + 'x'.repeat(i % 50)), { y: String(i * 3) }));
    const links = [];
    for (let i = 0; i < 300; i++) links.push(`{"x":${i},"y":${i * 30},"w":10,"h":12,"href":"/p${i % 7}"}`);
    sameAsParsed(head(cmds.join(','), links.join(','), '"many"', '640', '9000'));
  });
});

describe('giving up', () => {
  const good = head([bg('#ffffff'), run('"ok"')].join(','), '{"x":1,"y":2,"w":3,"h":4,"href":"/a"}');
  const cases = [
    ['failure document', '{"ok":false,"err":"页面过大，无法排版"}'],
    ['a number with an exponent', good.replace('"x":8', '"x":1e3')],
    ['three decimals', good.replace('"x":8', '"x":8.125')],
    ['a leading zero', good.replace('"x":8', '"x":08')],
    ['a number that is no number', good.replace('"x":8', '"x":NaN')],
    ['a space', good.replace('"cmds":[', '"cmds": [')],
    ['keys in another order', good.replace('"x":8,"y":20', '"y":20,"x":8')],
    ['an unknown command', good.replace('"op":"bg"', '"op":"line"')],
    ['an extra key', good.replace('"al":0}', '"al":0,"z":1}')],
    ['bytes after the end', good + '\n'],
    ['cut short', good.slice(0, -3)],
    ['a raw control character in a string', good.replace('"t":"ok"', '"t":"o\u0001k"')],
    ['an unknown escape', good.replace('"t":"ok"', '"t":"o\\qk"')],
  ];

  test('anything not in the engine form gives null, and reading it the long way gives the same result', () => {
    for (const [name, text] of cases) {
      assert.equal(resultScan.scan(bytes(text), 640, 1), null, name);
      let expected;
      try {
        const doc = JSON.parse(text);
        if (doc.ok !== true) throw new Error(doc.err);
        expected = { pic: picture.build(doc, 640, 1) };
      } catch (e) {
        expected = { err: e.message };
      }
      let got;
      try {
        got = { pic: resultScan.pictureOf(bytes(text), 640, 1) };
      } catch (e) {
        got = { err: e.message };
      }
      if (expected.err) assert.ok(got.err, name + ' fails');
      else assert.deepEqual(got, expected, name);
    }
    assert.throws(() => resultScan.pictureOf(bytes(cases[0][1]), 640, 1), { message: '页面过大，无法排版' });
  });

  test('ill-formed UTF-8 gives null, and the long way reads it as replacement characters', () => {
    const [pre, post] = good.split('"t":"ok"').map((part, i) => (i ? '"' + part : part + '"t":"'));
    const cases = [[0xff], [0xc0, 0xaf], [0xe0, 0x80, 0xaf], [0xed, 0xa0, 0x80], [0xf4, 0x90, 0x80, 0x80], [0xe4, 0xb8], [0x80]];
    for (const bad of cases) {
      const doc = new Uint8Array([...bytes(pre), ...bad, ...bytes(post)]);
      assert.equal(resultScan.scan(doc, 640, 1), null, bad.join(' '));
      const pic = resultScan.pictureOf(doc, 640, 1);
      assert.match(picture.str(pic, pic.text[1]), /^\ufffd+$/);
    }
  });

  test('the reader works again after giving up', () => {
    assert.equal(resultScan.scan(bytes(cases[1][1]), 640, 1), null);
    sameAsParsed(good);
  });

  test('a reply that is no text fails the render', () => {
    assert.throws(() => resultScan.pictureOfText(null, 640, 1), { message: '渲染失败' });
    assert.deepEqual(resultScan.pictureOfText(good, 640, 1), picture.build(JSON.parse(good), 640, 1));
  });
});

describe('forms and controls', () => {
  const formsPage = '<form action="/s?a=1&amp;b" method=post accept-charset=gbk><label>查询 <input name=q value="中 &quot;x&quot;" maxlength=8></label>' +
    '<select name=s><optgroup label=G><option value=1>one<option selected>two</optgroup></select><input type=checkbox name=c checked>' +
    '<input type=hidden name=h value=v><textarea name=t>a\nb</textarea><button name=go formaction=/x>走</button></form><input name=free>';

  test('reading mode\'s arrays read the same as through JSON.parse, as plain objects of their kinds', { skip: noEngine }, () => {
    const text = execFileSync(render, ['--reading', '--width', '800'], { input: formsPage, encoding: 'utf8' }).replace(/\n$/, '');
    const pic = sameAsParsed(text, 800, 1);
    assert.deepEqual(pic.forms, [{ action: '/s?a=1&b', method: 'post', enctype: 'application/x-www-form-urlencoded', charset: 'gbk', target: '' }]);
    assert.deepEqual(pic.controls.map((c) => [c.form, c.kind, c.name, c.value, c.text, c.checked, c.label, c.maxlength]), [
      [0, 'text', 'q', '中 "x"', '', false, '查询', 8],
      [0, 'select', 's', 'two', 'two', false, '', -1],
      [0, 'checkbox', 'c', 'on', '', true, '', -1],
      [0, 'hidden', 'h', 'v', '', false, '', -1],
      [0, 'textarea', 't', 'a\nb', '', false, '', -1],
      [0, 'submit', 'go', '', '走', false, '', -1],
      [-1, 'text', 'free', '', '', false, '', -1],
    ]);
    assert.deepEqual(Object.keys(pic.controls[0]), ['form', 'kind', 'name', 'value', 'text', 'checked', 'placeholder', 'label', 'options',
      'x', 'y', 'w', 'h', 'disabled', 'readonly', 'maxlength', 'autofocus', 'formaction', 'formmethod', 'formenctype']);
    assert.deepEqual(pic.controls[1].options, [
      { label: 'one', value: '1', selected: false, disabled: false, group: 'G' },
      { label: 'two', value: 'two', selected: true, disabled: false, group: 'G' },
    ]);
    assert.ok(pic.controls[0].w > 0 && pic.controls[0].h > 0);
    assert.deepEqual([pic.controls[3].x, pic.controls[3].w], [0, 0]);
    assert.equal(pic.controls[5].formaction, '/x');
  });

  test('exact mode and documents without the arrays give empty ones', { skip: noEngine }, () => {
    const text = execFileSync(render, ['--width', '800'], { input: formsPage, encoding: 'utf8' }).replace(/\n$/, '');
    assert.ok(!('forms' in JSON.parse(text)));
    const pic = sameAsParsed(text, 800, 1);
    assert.deepEqual([pic.forms, pic.controls], [[], []]);
  });

  test('a tail of the wrong shape is read the long way, members brought to their kinds', () => {
    const good = head(run('"a"')).slice(0, -1) + ',"forms":[],"controls":[]}';
    sameAsParsed(good);
    const odd = head(run('"a"')).slice(0, -1) +
      ',"forms":[{"action":1,"method":"get"},null],"controls":[{"form":"0","kind":"text","checked":1,"options":[{"label":"x"},3],"x":"5","maxlength":2.5}]}';
    const pic = resultScan.pictureOf(bytes(odd), 640, 1);
    assert.deepEqual(pic, picture.build(JSON.parse(odd), 640, 1));
    assert.deepEqual(pic.forms, [{ action: '1', method: 'get', enctype: '', charset: '', target: '' }]);
    const c = pic.controls[0];
    assert.deepEqual([c.form, c.checked, c.x, c.maxlength, c.options], [-1, false, 5, -1, [{ label: 'x', value: '', selected: false, disabled: false, group: '' }]]);
    for (const broken of [good.replace('"controls":[]', '"controls":{}'), good.slice(0, -2), good.replace('"forms":[]', '"forms":[\u0001]')])
      assert.equal(resultScan.scan(bytes(broken), 640, 1), null, broken);
  });
});

test('reading mode\'s outline and page breaks read the same through both readers', { skip: noEngine }, () => {
  const page = '<h2>T</h2><ul><li>a</ul><p><img src=x alt="A &quot;cat&quot;"></p><p style="break-after:page">b</p><p>c</p>';
  const text = execFileSync(render, ['--reading', '--width', '800'], { input: page, encoding: 'utf8' }).replace(/\n$/, '');
  const pic = sameAsParsed(text, 800, 1);
  assert.deepEqual(pic.a11y.map((e) => [e.role, e.depth, e.name]), [['h2', 0, ''], ['ul', 0, ''], ['li', 1, ''], ['img', 0, 'A "cat"']]);
  assert.equal(pic.breaks.length, 1);
  assert.ok(pic.breaks[0] > pic.a11y[3].y);
  const exact = execFileSync(render, ['--width', '800'], { input: page, encoding: 'utf8' }).replace(/\n$/, '');
  assert.deepEqual([sameAsParsed(exact, 800, 1).a11y, sameAsParsed(exact, 800, 1).breaks], [[], []]);
});

describe('packed results', () => {
  // A pack: the length (4 bytes, little-endian), then LZ4 sequences written by hand.
  const pack = (size, ...seq) => new Uint8Array([size & 255, (size >> 8) & 255, (size >> 16) & 255, size >>> 24, ...seq.flat(Infinity)]);
  const ascii = (s) => Array.from(s, (c) => c.charCodeAt(0));
  const text = (u8) => (u8 ? String.fromCharCode(...u8) : null);

  test('literals, matches, overlapping runs and long lengths unpack', () => {
    const long = 'x'.repeat(300);
    const cases = [
      ['empty', pack(0, [0x00]), ''],
      ['literals only', pack(5, [0x50, ascii('hello')]), 'hello'],
      ['a match of an earlier part', pack(12, [0x40, ascii('abcd'), 4, 0], [0x40, ascii('WXYZ')]), 'abcdabcdWXYZ'],
      ['a run from one byte (offset 1)', pack(11, [0x16, ascii('a'), 1, 0], [0x00]), 'aaaaaaaaaaa'],
      ['literal length past 15', pack(300, [0xf0, 255, 30, ascii(long)]), long],
      ['match length past 19', pack(300, [0x1f, ascii('x'), 1, 0, 255, 25], [0x00]), long],
    ];
    for (const [name, packed, want] of cases) assert.equal(text(resultScan.unpack(packed)), want, name);
  });

  test('damaged packs give null', () => {
    const cases = [
      ['too short for its length', new Uint8Array([1, 0])],
      ['fewer bytes than it says', pack(6, [0x50, ascii('hello')])],
      ['more bytes than it says', pack(4, [0x50, ascii('hello')])],
      ['literals cut short', pack(5, [0x50, ascii('hel')])],
      ['offset zero', pack(8, [0x40, ascii('abcd'), 0, 0], [0x00])],
      ['offset before the start', pack(10, [0x42, ascii('abcd'), 9, 0], [0x00])],
    ];
    for (const [name, packed] of cases) assert.equal(resultScan.unpack(packed), null, name);
  });
});
