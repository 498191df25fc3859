// Address rules: typed text to an address, references against a page, the proxy address.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { addresses } from '../../shell/src/addresses.js';

const SEARCH = 'https://search.test/';
const search = (text) => 'https://search.test/search?q=' + encodeURIComponent(text);

test('typed text becomes an address', () => {
  const cases = [
    ['', 'about:start'],
    ['   \t ', 'about:start'],
    [null, 'about:start'],
    ['ABOUT:Settings', 'about:settings'],
    ['  about:blank  ', 'about:blank'],
    ['Action:OPEN?url=HTTP://X.test/A?B=C', 'action:open?url=HTTP://X.test/A?B=C'],
    ['ACTION:NewTab', 'action:newtab'],
    ['HTTPS://Example.test/Path?Q=1', 'HTTPS://Example.test/Path?Q=1'],
    ['ftp://files.test/a', 'ftp://files.test/a'],
    ['example.test/some/Path', 'https://example.test/some/Path'],
    ['my-site.test', 'https://my-site.test'],
    ['localhost:8080', search('localhost:8080')],
    ['two words', search('two words')],
    // Local paths and file: addresses stay on this computer, never sent to the search engine.
    ['/etc/passwd', 'file:///etc/passwd'],
    ['/home/用户/my notes.txt', 'file:///home/%E7%94%A8%E6%88%B7/my%20notes.txt'],
    ['/tmp/a?b#c.html', 'file:///tmp/a%3Fb%23c.html'],
    ['FILE:///tmp/Page.HTML', 'file:///tmp/Page.HTML'],
    ['file:/tmp/x', 'file:/tmp/x'],
    ['C:\\Users\\a\\page.html', 'file:///C:/Users/a/page.html'],
    ['d:/docs/a.txt', 'file:///d:/docs/a.txt'],
    ['\\\\server\\share\\a.html', 'file://server/share/a.html'],
    ['中文.test', search('中文.test')],
    ['javascript:alert(1)', search('javascript:alert(1)')],
  ];
  for (const [input, want] of cases) assert.equal(addresses.normalize(input, SEARCH), want, String(input));
});

test('the path of a file: address', () => {
  const cases = [
    ['file:///home/%E7%94%A8%E6%88%B7/my%20notes.txt', '/home/用户/my notes.txt'],
    ['file:///tmp/a%3Fb%23c.html', '/tmp/a?b#c.html'],
    ['file://server/share/a.html', '//server/share/a.html'],
    ['file:///bad%zz', ''],
    ['https://example.test/a', ''],
    ['not an address', '']
  ];
  for (const [url, want] of cases) assert.equal(addresses.filePath(url), want, url);
  for (const path of ['/etc/passwd', '/home/用户/my notes.txt', '/tmp/a?b#c.html', '/tmp/100%.html']) {
    assert.equal(addresses.filePath(addresses.normalize(path, SEARCH)), path, 'typed and back: ' + path);
  }
});

test('references resolve against the page address; data, blob and about stay as written', () => {
  const base = 'https://site.test/dir/page.html?x=1';
  const cases = [
    ['other.html', 'https://site.test/dir/other.html'],
    ['/root.png', 'https://site.test/root.png'],
    ['../up.html#top', 'https://site.test/up.html#top'],
    ['//cdn.test/a.png', 'https://cdn.test/a.png'],
    ['https://else.test/', 'https://else.test/'],
    ['about:settings', 'about:settings'],
    ['ABOUT:blank', 'ABOUT:blank'],
    ['data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['blob:https://site.test/1', 'blob:https://site.test/1'],
    ['action:open?url=https%3A%2F%2Fx.test', 'action:open?url=https%3A%2F%2Fx.test'],
    ['', ''],
  ];
  for (const [ref, want] of cases) assert.equal(addresses.resolve(ref, base), want, ref);
  // Without a usable base a relative reference stays as written.
  assert.equal(addresses.resolve('page.html', 'about:start'), 'page.html');
  assert.equal(addresses.resolve('page.html', undefined), 'page.html');
});

test('proxy address and host names', () => {
  assert.equal(addresses.proxied('https://svc.test/corsproxy.php', 'https://a.test/?q=1&r=2'),
    'https://svc.test/corsproxy.php?u=https%3A%2F%2Fa.test%2F%3Fq%3D1%26r%3D2');
  assert.equal(addresses.proxied('https://svc.test/p.php?k=1', 'x'), 'https://svc.test/p.php?k=1&u=x');
  assert.equal(addresses.hostOf('https://Sub.Site.test:8080/x'), 'sub.site.test');
  assert.equal(addresses.hostOf('not an address'), 'not an address');
  for (const [url, web] of [['http://a', true], ['HTTPS://a', true], ['ftp://a', false], ['about:start', false], ['', false], [null, false]]) {
    assert.equal(addresses.isWebAddress(url), web, String(url));
  }
});
