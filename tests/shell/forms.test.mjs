// Form submission: the pairs a form sends and their bytes. The expected bytes are what Chromium
// sent for the same form and input (captured from its requests to a loopback server).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formEncoding } from '../../shell/src/form_encoding.js';
import { formState } from '../../shell/src/form_state.js';
import { formSubmit } from '../../shell/src/form_submit.js';

const latin1 = (bytes) => Buffer.from(bytes).toString('latin1');
const form = (o = {}) => ({ action: '', method: 'get', enctype: '', charset: '', target: '', ...o });
const control = (kind, name, o = {}) => ({
  form: 0, kind, name, value: '', text: '', checked: false, placeholder: '', label: '', options: [],
  x: 0, y: 0, w: 10, h: 10, disabled: false, readonly: false, maxlength: -1, autofocus: false,
  formaction: '', formmethod: '', formenctype: '', ...o
});
const typed = (controls, values) => {
  const states = formState.initial(controls);
  for (const [i, v] of Object.entries(values)) states[i].value = v;
  return states;
};

test('urlencoded bytes as Chromium sends them, in UTF-8 and GBK, characters GBK lacks as references', () => {
  const cases = [
    ['gbk', [['q', '中文 a+b&c=d€😀']], 'q=%D6%D0%CE%C4+a%2Bb%26c%3Dd%80%26%23128512%3B'],
    ['utf-8', [['q', '中文 ~!*\'()']], 'q=%E4%B8%AD%E6%96%87+%7E%21*%27%28%29'],
    ['utf-8', [['a b', 'x\ny'], ['', '']], 'a+b=x%0D%0Ay&='],
    // GB18030 has four-byte sequences for what GBK lacks: U+1F600 is 94 39 FC 36, U+00E5 81 30 8A 32.
    ['gb18030', [['q', '€😀\u00e5']], 'q=%A2%E3%949%FC6%810%8A2']
  ];
  for (const [enc, pairs, want] of cases) assert.equal(formEncoding.urlencoded(pairs, enc), want, enc);
  assert.equal(formEncoding.urlencoded([['q', '😀']], 'gbk'), 'q=%26%23128512%3B');
});

test('every encoder round-trips through its decoder', () => {
  const samples = { gbk: '中文輸入测试，。', gb18030: '中文\u00e5\u0101😀', big5: '中文輸入', shift_jis: '日本語ｶﾀｶﾅ', 'euc-kr': '한국어', 'euc-jp': '日本語', 'windows-1251': 'Привет', 'iso-8859-2': 'Łódź' };
  for (const [enc, text] of Object.entries(samples)) {
    assert.equal(new TextDecoder(enc).decode(formEncoding.encoder(enc)(text)), text, enc);
  }
  assert.equal(latin1(formEncoding.encoder('windows-1251')('中')), '&#20013;');
});

test('the form encoding: accept-charset first that is known, else the page; UTF-16 sends UTF-8', () => {
  assert.equal(formEncoding.choose('', 'gb2312'), 'gbk');
  assert.equal(formEncoding.choose('nonsense GBK utf-8', 'utf-8'), 'gbk');
  assert.equal(formEncoding.choose('', 'utf-16le'), 'utf-8');
  assert.equal(formEncoding.choose('', ''), 'utf-8');
  assert.equal(formEncoding.nameOf('gbk'), 'GBK');
});

test('multipart and text/plain bodies as Chromium sends them', () => {
  const b = '----WebKitFormBoundary0JIHeR0jocoj9DjI';
  assert.equal(latin1(formEncoding.multipart([['a"b', 'x'], ['t', 'l1\nl2 中']], 'utf-8', b)),
    '--' + b + '\r\nContent-Disposition: form-data; name="a%22b"\r\n\r\nx\r\n--' + b +
    '\r\nContent-Disposition: form-data; name="t"\r\n\r\nl1\r\nl2 \xe4\xb8\xad\r\n--' + b + '--\r\n');
  assert.equal(latin1(formEncoding.textPlain([['q', '中 😀'], ['s', 'Submit']], 'gbk')), 'q=\xd6\xd0 &#128512;\r\ns=Submit\r\n');
  assert.match(formEncoding.newBoundary(), /^----WebKitFormBoundary[A-Za-z0-9]{16}$/);
});

test('the successful controls in tree order: checked boxes, the submitter, the chosen option, no disabled or unnamed ones', () => {
  const controls = [
    control('text', 'q'),
    control('checkbox', 'c1', { value: 'on', checked: true }),
    control('checkbox', 'c2', { value: 'on' }),
    control('radio', 'r', { value: 'a', checked: true }),
    control('radio', 'r', { value: 'b', checked: true }),
    control('text', '', { value: 'unnamed' }),
    control('text', 'off', { value: 'x', disabled: true }),
    control('select', 's', { options: [{ label: 'A', value: 'a', selected: false, disabled: true, group: '' }, { label: 'B', value: 'b', selected: false, disabled: false, group: '' }] }),
    control('submit', 'go', { value: 'Go' }),
    control('submit', 'other', { text: '提交' }),
    control('reset', 'rs', { value: 'R' }),
    control('hidden', 'h', { value: 'keep' }),
    control('text', 'elsewhere', { form: 1 }),
    control('image', 'map'),
    control('hidden', '_charset_')
  ];
  const states = typed(controls, { 0: '你好' });
  const pairs = (sub, point) => formSubmit.entryList(controls, states, 0, sub, point, 'gbk');
  assert.deepEqual(pairs(8), [['q', '你好'], ['c1', 'on'], ['r', 'b'], ['s', 'b'], ['go', 'Go'], ['h', 'keep'], ['_charset_', 'GBK']]);
  assert.deepEqual(pairs(9).find((p) => p[0] === 'other'), ['other', 'Submit'], 'an input submit without a value');
  assert.deepEqual(pairs(13, { x: 3.7, y: 9 }).filter((p) => /^map/.test(p[0])), [['map.x', '3'], ['map.y', '9']]);
  assert.deepEqual(pairs(-1).map((p) => p[0]), ['q', 'c1', 'r', 's', 'h', '_charset_']);
});

test('requests: GET replaces the action\'s query, POST carries the body, the submitter\'s attributes win', () => {
  const page = { url: 'http://site.test/dir/page.html?old=1', encoding: 'gbk' };
  const controls = [control('search', 'q'), control('submit', 'go', { value: 'Go', formmethod: 'post', formaction: '/post', formenctype: 'text/plain' }), control('password', 'pw')];
  const states = typed(controls, { 0: '中文' });
  const get = formSubmit.request(page, [form({ action: 'find?x=1#top' })], controls, states, 0, -1, null);
  assert.equal(get.method, 'get');
  assert.equal(get.url, 'http://site.test/dir/find?q=%D6%D0%CE%C4&pw=#top');
  assert.equal(get.secret, false);
  const empty = formSubmit.request(page, [form()], [], [], 0, -1, null);
  assert.equal(empty.url, 'http://site.test/dir/page.html?');
  states[2].value = 'hunter2';
  const post = formSubmit.request(page, [form({ action: 'find' })], controls, states, 0, 1, null);
  assert.equal(post.method, 'post');
  assert.equal(post.url, 'http://site.test/post');
  assert.equal(post.contentType, 'text/plain');
  assert.equal(latin1(post.body), 'q=\xd6\xd0\xce\xc4\r\ngo=Go\r\npw=hunter2\r\n');
  assert.equal(post.secret, true);
  const multi = formSubmit.request(page, [form({ method: 'POST', enctype: 'Multipart/Form-Data' })], controls.slice(0, 1), states, 0, -1, null, 'XB');
  assert.equal(multi.contentType, 'multipart/form-data; boundary=XB');
  assert.equal(formSubmit.request(page, [form({ method: 'dialog' })], [], [], 0, -1, null).method, 'dialog');
  assert.ok(formSubmit.request(page, [form({ action: 'javascript:alert(1)' })], [], [], 0, -1, null).error);
  assert.equal(formSubmit.request(page, [form({ method: 'put', enctype: 'bogus' })], [], [], 0, -1, null).method, 'get');
});

test('kept states come back with their entry, never a password; radios keep only the last checked', () => {
  const controls = [control('text', 'q', { value: 'page' }), control('password', 'pw'), control('radio', 'r', { checked: true }),
    control('radio', 'r', { checked: true }), control('radio', 'r', { form: 1, checked: true })];
  const states = formState.initial(controls);
  assert.deepEqual(states.map((s) => s.checked), [false, false, false, true, true]);
  states[0].value = 'typed';
  states[1].value = 'secret';
  const entry = {};
  formState.keep(entry, controls, states);
  assert.ok(!JSON.stringify(entry).includes('secret'));
  const back = formState.restore(entry, controls);
  assert.equal(back[0].value, 'typed');
  assert.equal(back[1].value, '');
  assert.equal(formState.restore(entry, controls.slice(1))[0].value, '', 'another page\'s list starts afresh');
  assert.deepEqual(formState.groupOf(controls, 2), [3]);
});

test('controls take their place among the links in document order, and the look the engine drew them with', async () => {
  const { picture } = await import('../../shell/src/picture.js');
  const { formPlaces } = await import('../../shell/src/form_places.js');
  const run = (x, y, t, c) => ({ op: 'text', x, y, s: 16, c: c || '#000000', w: 400, fam: 'sans-serif', t, dec: true });
  const pic = picture.build({
    height: 300,
    cmds: [run(0, 20, 'one'), { op: 'bg', x: 0, y: 40, w: 100, h: 20, c: '#fafafa', r: 0 },
      { op: 'border', x: 0, y: 40, w: 100, h: 20, c: '#767676', t: 1, r: 1, b: 1, l: 1 }, run(3, 55, 'typed', '#333333'),
      run(0, 90, 'two'), run(0, 200, 'below')],
    links: [{ x: 0, y: 6, w: 30, h: 18, href: '/1' }, { x: 0, y: 76, w: 30, h: 18, href: '/2' }]
  }, 400, 1);
  pic.controls = [control('text', 'a', { x: 0, y: 40, w: 100, h: 20 }), control('hidden', 'h', { w: 0, h: 0 }),
    control('text', 'late', { x: 0, y: 150, w: 50, h: 20 }), control('text', 'off', { x: 0, y: 40, w: 10, h: 10, disabled: true })];
  assert.deepEqual(formPlaces.tabOrder(pic, pic.controls), [{ link: 0 }, { control: 0 }, { link: 1 }, { control: 2 }]);
  const look = formPlaces.lookOf(pic, pic.controls[0]);
  assert.equal(look.fill, '#fafafa');
  assert.equal(look.frame, '#767676');
  assert.equal(look.colour, '#333333');
  assert.equal(look.size, 16);
  assert.equal(look.inset, 3);
  // A frame drawn as strips along the edges, as reading mode draws a text field's.
  const strips = picture.build({
    height: 100,
    cmds: [{ op: 'bg', x: 0, y: 16, w: 185, h: 21, c: '#ffffff', r: 0 }, { op: 'bg', x: 0, y: 16, w: 185, h: 2, c: '#767676', r: 0 },
      { op: 'bg', x: 183, y: 18, w: 2, h: 17, c: '#767676', r: 0 }, run(4, 31, '预设')],
    links: []
  }, 400, 1);
  assert.deepEqual(formPlaces.lookOf(strips, control('text', 't', { x: 0, y: 16, w: 185, h: 21 })),
    { fill: '#ffffff', frame: '#767676', edge: 2, inset: 4, font: look.font, size: 16, colour: '#000000' });
});

test('a file input (choosing a file is not supported) goes as Chromium sends one without a file', () => {
  const controls = [control('file', 'f'), control('text', 'q')];
  const states = typed(controls, { 1: 'x' });
  const pairs = formSubmit.entryList(controls, states, 0, -1, null, 'utf-8');
  assert.equal(formEncoding.urlencoded(pairs, 'utf-8'), 'f=&q=x');
  assert.equal(latin1(formEncoding.multipart(pairs, 'utf-8', 'B')),
    '--B\r\nContent-Disposition: form-data; name="f"; filename=""\r\nContent-Type: application/octet-stream\r\n\r\n\r\n' +
    '--B\r\nContent-Disposition: form-data; name="q"\r\n\r\nx\r\n--B--\r\n');
});
