// Same-document fragments and their targets, the stored session record, and the source view page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { fragments } from '../../shell/src/fragments.js';
import { sessionRecord } from '../../shell/src/session_record.js';
import { sourceView } from '../../shell/src/source_view.js';
import { preText } from './text_pages.mjs';

describe('fragments', () => {
  test('same document: only the fragment differs', () => {
    const cases = [
      ['https://a.test/p', 'https://a.test/p#x', true],
      ['https://a.test/p#x', 'https://a.test/p#y', true],
      ['https://a.test/p#x', 'https://a.test/p#x', true],
      ['https://a.test/p', 'https://a.test/p#', false],
      ['https://a.test/p', 'https://a.test/p', false],
      ['https://a.test/p', 'https://a.test/q#x', false],
      ['https://a.test/p?a=1', 'https://a.test/p?a=2#x', false],
      ['about:start', 'about:start#x', false],
      ['file:///tmp/p.html', 'file:///tmp/p.html#x', true],
      ['file:///tmp/p.html', 'file:///tmp/q.html#x', false],
    ];
    for (const [cur, next, same] of cases) assert.equal(fragments.sameDocument(cur, next), same, `${cur} -> ${next}`);
    assert.equal(fragments.fragmentOf('https://a.test/p#%E4%B8%AD'), '中');
    assert.equal(fragments.fragmentOf('https://a.test/p#%E4'), '%E4');
    assert.equal(fragments.fragmentOf('https://a.test/p'), '');
  });

  test('target: first word after the element, counted among earlier ones', () => {
    const cases = [
      { name: 'id on a heading', html: '<body><p>Intro</p><h2 id="s2">Second part</h2>', frag: 's2', t: { word: 'Second', nth: 0 } },
      { name: 'a name before the text', html: '<body><a name="here"></a><p>Here it is</p>', frag: 'here', t: { word: 'Here', nth: 0 } },
      { name: 'earlier occurrences are counted', html: '<body><p>Part one. Part two.</p><h2 id="p">Part three</h2>', frag: 'p', t: { word: 'Part', nth: 2 } },
      { name: 'head and script text do not count', html: '<html><head><title>Part</title><style>Part{}</style></head><body><script>Part</script><h2 id="p">Part</h2>', frag: 'p', t: { word: 'Part', nth: 0 } },
      { name: 'attribute values and comments do not count', html: '<body><a title="Part" href="x">x</a><!-- Part --><b id=q>Part</b>', frag: 'q', t: { word: 'Part', nth: 0 } },
      { name: 'quoted > in an attribute', html: '<body><p data-x="a>b">a</p><i id="z">zed</i>', frag: 'z', t: { word: 'zed', nth: 0 } },
      { name: 'wide text is one word', html: '<body><h2 id="c">中文标题，后面</h2>', frag: 'c', t: { word: '中文标题，后面', nth: 0 } },
      { name: 'text before the word in the same piece', html: '<body><p id="t">  ab ab</p>', frag: 't', t: { word: 'ab', nth: 0 } },
      { name: 'name only counts on a', html: '<body><div name="n">no</div>', frag: 'n', t: null },
      { name: 'no such id', html: '<body><p id="a">x</p>', frag: 'b', t: null },
      { name: 'nothing after the target', html: '<body><p>x</p><a name="end"></a>', frag: 'end', t: null },
      { name: 'no fragment', html: '<body><p id="">x</p>', frag: '', t: null },
    ];
    for (const c of cases) assert.deepEqual(fragments.target(c.html, c.frag), c.t, c.name);
  });

  test('locate: the nth painted occurrence, or the last one', () => {
    const cmds = [{ t: 'Part' }, { t: ' ' }, { t: 'one Part' }, { t: 'Part' }, { t: null }];
    assert.equal(fragments.locate(cmds, { word: 'Part', nth: 0 }), cmds[0]);
    assert.equal(fragments.locate(cmds, { word: 'Part', nth: 1 }), cmds[2]);
    assert.equal(fragments.locate(cmds, { word: 'Part', nth: 2 }), cmds[3]);
    assert.equal(fragments.locate(cmds, { word: 'Part', nth: 7 }), cmds[3]);
    assert.equal(fragments.locate(cmds, { word: 'Nope', nth: 0 }), null);
    assert.equal(fragments.locate(cmds, null), null);
  });
});

describe('session record', () => {
  test('reading keeps restorable tabs and the active one', () => {
    const tab = (url, title = 't') => ({ url, title });
    const cases = [
      { name: 'two tabs', raw: JSON.stringify({ tabs: [tab('https://a.test/'), tab('about:start')], active: 1 }), out: { tabs: [tab('https://a.test/'), tab('about:start')], active: 1 } },
      { name: 'panel and action addresses are dropped, active follows its tab', raw: JSON.stringify({ tabs: [tab('about:settings'), tab('action:newtab'), tab('http://b.test/x')], active: 2 }), out: { tabs: [tab('http://b.test/x')], active: 0 } },
      { name: 'active tab dropped: the first', raw: JSON.stringify({ tabs: [tab('https://a.test/'), tab('javascript:1')], active: 1 }), out: { tabs: [tab('https://a.test/')], active: 0 } },
      { name: 'active out of range', raw: JSON.stringify({ tabs: [tab('https://a.test/')], active: 9 }), out: { tabs: [tab('https://a.test/')], active: 0 } },
      { name: 'bad titles read as empty', raw: JSON.stringify({ tabs: [{ url: 'https://a.test/', title: 5 }] }), out: { tabs: [tab('https://a.test/', '')], active: 0 } },
      { name: 'not JSON', raw: '{"tabs":[', out: null },
      { name: 'not an object', raw: '"x"', out: null },
      { name: 'tabs not a list', raw: '{"tabs":{}}', out: null },
      { name: 'no usable tab', raw: JSON.stringify({ tabs: [null, 3, { url: 7 }, tab('file:///etc/passwd')] }), out: null },
      { name: 'empty', raw: '', out: null },
    ];
    for (const c of cases) assert.deepEqual(sessionRecord.parse(c.raw), c.out, c.name);
  });

  test('writing keeps what reading accepts, capped', () => {
    const many = Array.from({ length: 60 }, (_, k) => ({ url: `https://a.test/${k}`, title: `${k}` }));
    const rec = sessionRecord.make(many, 55);
    assert.equal(rec.tabs.length, sessionRecord.MAX_TABS);
    assert.equal(rec.active, 0, 'an active tab past the cap falls back to the first');
    const mixed = sessionRecord.make([{ url: 'about:history', title: 'h' }, { url: 'https://a.test/', title: 'A' }], 1);
    assert.deepEqual(mixed, { tabs: [{ url: 'https://a.test/', title: 'A' }], active: 0 });
    assert.deepEqual(sessionRecord.parse(JSON.stringify(mixed)), mixed);
  });
});

describe('source view', () => {
  // The source is text: none of the page's own markup, end tags or references become markup.
  test('the source reads back character for character; none of its markup is live', () => {
    const src = '<p class="a">x &amp; y</p>\r\n\n  <b>TEXTAREA</textarea>z</b>\n' +
      '\u0130\u0130\u0130\u0130</pre><a href="action:open?url=x">live</a>\n</PRE ></TeXtArEa>';
    const html = sourceView.page(src, 'view-source:https://a.test/');
    assert.equal(preText(html), src.replace(/\r\n/g, '\n'));
    assert.match(html, /<title>view-source:https:\/\/a.test\/<\/title>/);
  });
});
