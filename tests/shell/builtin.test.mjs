// Generated pages in both themes, titles cut whole, and the background under a page.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pages } from '../../shell/src/pages.js';
import { picture } from '../../shell/src/picture.js';
import { strings } from '../../shell/src/strings.js';

const smile = '\ud83d\ude00';

test('titles are cut at a code point and never carry a lone surrogate', () => {
  const title = (t) => strings.titleFromHtml('<title>' + t + '</title>');
  const cases = [
    ['x'.repeat(79) + smile + 'tail', 'x'.repeat(79)],
    ['x'.repeat(78) + smile + 'tail', 'x'.repeat(78) + smile],
    [smile.repeat(50), smile.repeat(40)],
    ['a\ud800b\udc00c', 'a\ufffdb\ufffdc'],
    ['end\ud83d', 'end\ufffd'],
  ];
  for (const [raw, want] of cases) assert.equal(title(raw), want, JSON.stringify(raw));
  assert.equal(strings.engineText('t\ud83d<'), 't\ufffd&lt;');
  assert.equal(strings.engineHref('https://a.test/\udc00'), 'https://a.test/\ufffd');
});

test('a broken favorite title cannot leave a lone surrogate in the start page', () => {
  const html = pages.start({
    dark: false, hour: 9, favorites: [{ url: 'https://a.test/', title: 'x\ud83d', ts: 1 }], history: [],
    version: '0.1.0', portalUrl: 'https://p.test/', forumUrl: 'https://f.test/', siteDomain: 'p.test',
  });
  assert.equal(html, strings.wellFormed(html));
  assert.ok(html.includes('x\ufffd'));
});

test('generated pages carry the colours of the theme they are made in', () => {
  const start = (dark) => pages.start({ dark, hour: 9, favorites: [], history: [], version: '0.1.0',
    portalUrl: 'https://p.test/', forumUrl: 'https://f.test/', siteDomain: 'p.test' });
  const cases = [
    ['start light', start(false), 'body{margin:0;background:#fbfbfd;color:#1e293b'],
    ['start dark', start(true), 'body{margin:0;background:#1b1e24;color:#e8eaef'],
    ['error light', pages.error('无法打开此页面', 'HTTP 404', 'https://a.test/', false), 'body{background:#fbfbfd;'],
    ['error dark', pages.error('无法打开此页面', 'HTTP 404', 'https://a.test/', true), 'body{background:#1b1e24;'],
    ['blank light', pages.blank(false), 'body{background:#fff}'],
    ['blank dark', pages.blank(true), 'body{background:#1b1e24}'],
  ];
  for (const [name, html, want] of cases) {
    assert.ok(html.includes(want), name);
    // The engine reads neither translucent colours nor a colour inside a border shorthand.
    assert.ok(!/rgba\(|border:\s*\d+px\s+solid/.test(html), name);
  }
  assert.equal(pages.BLANK, pages.blank(false));
});

test('the start page names the edition that shows it', () => {
  const line = (desktop) => /纯自研内核渲染 · ([^<]*)</.exec(pages.start({ dark: false, hour: 9, favorites: [], history: [],
    version: '0.1.0', portalUrl: 'https://p.test/', forumUrl: 'https://f.test/', siteDomain: 'p.test', desktop }))[1];
  assert.equal(line(true), 'Linux 桌面版（WebKitGTK）与网页版共用同一内核');
  assert.equal(line(false), '网页版（WebAssembly）与 Linux 桌面版共用同一内核');
});

test('the failure message keeps the status and short Latin tokens in one run each', () => {
  const cases = [
    ['HTTP 502：无法连接到 127.0.0.1:1（连接被拒绝）', '<span>HTTP 502：</span>无法连接到<span> 127.0.0.1:1</span>（连接被拒绝）'],
    ['HTTP 404', '<span>HTTP 404</span>'],
    ['网络请求失败', '网络请求失败'],
    ['Failed to fetch', '<span>Failed</span><span> to</span><span> fetch</span>'],
    ['中文 text 中文', '中文<span> text</span> 中文'],
    ['HTTP 502：<b>', '<span>HTTP 502：</span><span>&lt;b&gt;</span>'],
    ['HTTP 502: x', '<span>HTTP 502</span><span>:</span><span> x</span>'],
    // A token too long for one line is left to the engine, which may break it.
    ['x ' + 'a'.repeat(33), '<span>x</span> ' + 'a'.repeat(33)],
    ['HTTP 502x', '<span>HTTP</span><span> 502x</span>'],
  ];
  for (const [msg, want] of cases) assert.equal(pages.messageHtml(msg), want, msg);
});

test('the background under a page is the body fill of the result, white without one', () => {
  const res = (cmds, width = 800, height = 300) => ({ width, height, cmds });
  const bg = (c, x, y, w, h) => ({ op: 'bg', x, y, w, h, c, r: 0 });
  const cases = [
    [res([bg('#1b1e24', 0, 0, 800, 300)]), '#1b1e24'],
    [res([bg('#202020', 8, 8, 800, 300), bg('#ff0000', 8, 8, 100, 10)]), '#202020'],
    [res([bg('#1b1e24', 0, 0, 800, 0)], 800, 0), '#1b1e24'],
    [res([bg('#ff0000', 0, 0, 400, 300)]), '#ffffff'],
    [res([bg('#ff0000', 0, 0, 800, 120)]), '#ffffff'],
    [res([{ op: 'text', x: 0, y: 10, t: 'a' }, bg('#000000', 0, 0, 800, 300)]), '#ffffff'],
    [res([bg('red', 0, 0, 800, 300)]), '#ffffff'],
    [res([]), '#ffffff'],
    [{}, '#ffffff'],
    [null, '#ffffff'],
  ];
  for (const [r, want] of cases) assert.equal(picture.pageBackground(r), want, JSON.stringify(r));
});
