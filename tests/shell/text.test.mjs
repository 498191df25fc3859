// Titles, escaping and the generated pages.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pages } from '../../shell/src/pages.js';
import { strings } from '../../shell/src/strings.js';

test('title from HTML', () => {
  const long = 'x'.repeat(100);
  const cases = [
    ['<title>Hello</title>', 'Hello'],
    ['<TITLE lang="en">  Two \n\t words  </Title >', 'Two words'],
    ['<title>a <b>bold</b> c</title>', 'a bold c'],
    ['<title>A &amp; B</title>', 'A &amp; B'],
    ['<title>first</title><title>second</title>', 'first'],
    ['<title>' + long + '</title>', 'x'.repeat(80)],
    ['<title>   </title>', '加载页面'],
    ['<titled>no</titled>', '加载页面'],
    ['<p>no title</p>', '加载页面'],
    ['<title>unclosed', '加载页面'],
  ];
  for (const [html, want] of cases) assert.equal(strings.titleFromHtml(html), want, html);
});

test('escaping for the shell and for the engine', () => {
  assert.equal(strings.esc(`<a href="x">'&'</a>`), '&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;');
  assert.equal(strings.engineText('<b>&"'), '&lt;b&gt;&amp;&quot;');
  assert.equal(strings.engineHref('https://a.test/?q="<x>"&r=1'), 'https://a.test/?q=%22%3Cx%3E%22&amp;r=1');
});

test('greeting by the hour', () => {
  const cases = [[0, '夜深了'], [5, '夜深了'], [6, '早上好'], [11, '早上好'], [12, '中午好'], [13, '中午好'],
    [14, '下午好'], [17, '下午好'], [18, '晚上好'], [23, '晚上好']];
  for (const [hour, want] of cases) assert.equal(pages.greeting(hour), want, String(hour));
});

test('start page lists the newest favorites and history as text', () => {
  const rec = (i) => ({ url: `https://s${i}.test/p?a=1&b="x"`, title: i === 0 ? '<b>zero</b>' : (i === 1 ? '' : `T${i}`), ts: i });
  const list = (n) => Array.from({ length: n }, (_, i) => rec(i));
  const html = pages.start({
    dark: false, hour: 9, favorites: list(12), history: list(9), version: '0.1.0',
    portalUrl: 'https://portal.test/', forumUrl: 'https://forum.test/', siteDomain: 'portal.test',
  });
  assert.ok(!html.includes('<b>'), 'titles never become markup');
  assert.ok(html.includes('&lt;b&gt;zero&lt;/b&gt;'));
  assert.ok(html.includes('>s1.test</a>'), 'an empty title shows the host');
  assert.ok(html.includes('href="https://s0.test/p?a=1&amp;b=%22x%22"'));
  const favorites = html.slice(html.indexOf('我的收藏'), html.indexOf('最近访问'));
  const recent = html.slice(html.indexOf('最近访问'));
  assert.equal(favorites.match(/<a href=/g).length, 10);
  assert.equal(recent.match(/<a href=/g).length, 8);
  assert.ok(html.includes('早上好，欢迎使用澄屿浏览器'));
  assert.ok(html.includes('PORTAL.TEST'));

  const empty = pages.start({ dark: true, hour: 20, favorites: [], history: [], version: '0.1.0',
    portalUrl: 'https://portal.test/', forumUrl: 'https://forum.test/', siteDomain: 'portal.test' });
  assert.ok(empty.includes('还没有收藏，点击地址栏右侧的星标收藏页面'));
  assert.ok(empty.includes('还没有浏览记录'));
  assert.ok(empty.includes('background:#1b1e24'));
});

test('error page keeps the failed address exactly in its button', () => {
  const url = 'https://Site.test/Path/A?Q=B"C';
  const html = pages.error('无法打开此页面', 'HTTP <404>', url);
  assert.ok(html.includes('href="action:open?url=' + encodeURIComponent(url) + '"'));
  assert.ok(!html.includes('<404>'));
  assert.ok(html.replace(/<[^>]*>/g, '').includes('HTTP &lt;404&gt;'), 'the message reads as written');
  assert.equal(strings.titleFromHtml(html), '无法打开此页面');
  assert.ok(!pages.error('t', 'm', '').includes('在系统浏览器中打开'));
  assert.equal(strings.titleFromHtml(pages.BLANK), '空白页');
});
