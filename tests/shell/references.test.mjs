// Addresses taken from page attributes and addresses handed to the system.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { addresses } from '../../shell/src/addresses.js';
import { charrefs } from '../../shell/src/charrefs.js';

test('character references in attribute values', () => {
  const cases = [
    ['page?q=1&amp;r=2', 'page?q=1&r=2'],
    ['a&lt;b&gt;c&quot;d&apos;e&nbsp;f', 'a<b>c"d\'e\u00a0f'],
    ['&#38;&#x26;&#X26;&#0000065;', '&&&A'],
    ['x&#47;y&sol;z', 'x/y/z'],
    ['&AMP;&amp;amp;', '&&amp;'],
    // Numbers outside Unicode, zero and surrogates become U+FFFD; 0x80-0x9F are windows-1252.
    ['&#0;&#x110000;&#xD800;&#99999999999;&#x80;&#150;', '\ufffd\ufffd\ufffd\ufffd\u20ac\u2013'],
    // Without the semicolon: legacy names decode unless "=" or a letter or digit follows.
    ['?a=1&amp b', '?a=1& b'],
    ['?a=1&amp', '?a=1&'],
    ['?a=1&copy=2', '?a=1&copy=2'],
    ['?a=1&ampb=2', '?a=1&ampb=2'],
    ['?a=1&lang=en', '?a=1&lang=en'],
    ['&apos', '&apos'],
    ['&#38', '&'],
    // Not references at all.
    ['a & b', 'a & b'],
    ['&#;&#x;&;', '&#;&#x;&;'],
    ['&unknown;', '&unknown;'],
    ['no refs', 'no refs'],
    ['', ''],
  ];
  for (const [raw, want] of cases) assert.equal(charrefs.decodeAttribute(raw), want, raw);
});

test('addresses handed to the system browser or mail program', () => {
  const cases = [
    ['https://Example.org/Path?Q=1', 'https://Example.org/Path?Q=1'],
    ['http://a.test/', 'http://a.test/'],
    ['mailto:a@b.example', 'mailto:a@b.example'],
    ['mailto:a@b.example?subject=Hi&body=Line%0A2', 'mailto:a@b.example?subject=Hi&body=Line%0A2'],
    ['mailto:a@b.example?attach=/etc/passwd', 'mailto:a@b.example'],
    ['MAILTO:a@b.example?Attach=x&subject=S&ATTACHMENT=y&body=B', 'mailto:a@b.example?subject=S&body=B'],
    ['mailto:?to=x@y&cc=c@y&bcc=b@y&X-Mailer=z&In-Reply-To=1', 'mailto:?to=x@y&cc=c@y&bcc=b@y'],
    ['mailto:a@b?%61ttach=/etc/passwd&%73ubject=ok', 'mailto:a@b?%73ubject=ok'],
    ['mailto:a@b?subject&=x&attach&body=%E0%A4%A', 'mailto:a@b?body=%E0%A4%A'],
    ['mailto:a@b?subject=1#attach=/etc/passwd', 'mailto:a@b?subject=1'],
    ['javascript:alert(1)', ''],
    ['file:///etc/passwd', ''],
    ['ftp://a.test/', ''],
    ['not an address', ''],
    ['', ''],
    [null, ''],
  ];
  for (const [url, want] of cases) assert.equal(addresses.externalAddress(url), want, String(url));
});

test('what a link on a page may reach', () => {
  const base = 'https://site.test/dir/page.html';
  // [href as written, on a web page, on the shell's own page]
  const cases = [
    ['next.html', 'web', 'web'],
    ['#part', 'web', 'web'],
    ['HTTP://other.test/', 'web', 'web'],
    ['mailto:a@b.test?subject=x', 'mail', 'mail'],
    ['action:open?url=http://127.0.0.1:8080/', '', 'internal'],
    ['about:settings', '', 'internal'],
    ['ABOUT:update', '', 'internal'],
    ['javascript:alert(1)', '', ''],
    [' java\tscript:alert(1)', '', ''],
    ['data:text/html,<b>x</b>', '', ''],
    ['file:///etc/passwd', '', ''],
    ['vbscript:msgbox', '', ''],
    ['blob:https://site.test/0-1', '', ''],
    ['view-source:https://site.test/', '', ''],
    ['ftp://files.test/a', '', ''],
    ['tel:123', '', ''],
  ];
  for (const [href, onWeb, onOwn] of cases) {
    const url = addresses.resolve(href, base);
    assert.equal(addresses.linkKind(url, false), onWeb, href);
    assert.equal(addresses.linkKind(url, true), onOwn, href + ' (own page)');
  }
  assert.equal(addresses.linkKind('not an address', true), '', 'an unresolvable target is refused');
});
