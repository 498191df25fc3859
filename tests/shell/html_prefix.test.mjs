// Where a long page is cut for its first layout: only before a block's start tag, never inside
// markup or raw text, never inside a table.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { htmlPrefix } from '../../shell/src/html_prefix.js';

const cut = (html, atLeast = 0, atMost = Infinity) => htmlPrefix.cutPosition(html, atLeast, atMost);
const at = (html, marker) => html.indexOf(marker);

test('the cut falls before the first block start tag at or after the least length', () => {
  const cases = [
    // html, least length, where the cut falls (the marker it starts at; null: no cut)
    ['<p>one</p><p>two</p>', 1, '<p>two'],
    ['<p>one</p><p>two</p>', 0, '<p>one'],
    ['<P>one</P><DIV>two</DIV>', 1, '<DIV>'],
    ['<p>one <b>bold</b> <span>x</span><h2>h</h2>', 1, '<h2>'],
    ['<p>one <b>bold</b> <span>x</span>', 1, null], // inline tags only
    ['<p>one</p><pre>a</pre><li>x', 10, '<pre>'],
    ['<p>one</p><pre>a</pre><li>x', 11, '<li>'],
    ['<p>a</p>text after the last block', 1, null],
    ['<p>a</p><paragraph>x</paragraph><p>b', 1, '<p>b'], // a longer name is not the block
  ];
  for (const [html, least, marker] of cases) {
    assert.equal(cut(html, least), marker === null ? -1 : at(html, marker), `${html} from ${least}`);
  }
});

test('nothing inside a tag, a comment, a declaration or raw text is taken for a tag', () => {
  const cases = [
    ['<p>a</p><a title="x><p>no">q</a><p id=yes>', '<p id=yes>'],
    ["<p>a</p><a title = 'x><p>no'>q</a><p id=yes>", '<p id=yes>'],
    ['<p>a</p><a href=x"><p>yes', '<p>yes'], // an unquoted value ends at the '>'
    ['<p>a</p><!-- <p>no --><p>yes', '<p>yes'],
    ['<p>a</p><!-- x <!-- <p>no --><p>yes', '<p>yes'],
    ['<p>a</p><!DOCTYPE <p>no ><p>yes', '<p>yes'],
    ['<p>a</p><script>if (a<b) x = "<p>no</p>";</script><p>yes', '<p>yes'],
    ['<p>a</p><SCRIPT>"</scr" + "ipt>"; <p>no</SCRIPT ><p>yes', '<p>yes'],
    ['<p>a</p><style>p::before{content:"<div>no"}</STYLE><div>yes', '<div>yes'],
    ['<p>a</p><textarea><p>no</textarea><p>yes', '<p>yes'],
    ['<p>a</p><title><div>no</title><div>yes', '<div>yes'],
    ['<p>a</p></p <p>no><p>yes', '<p>yes'], // an end tag runs to its '>'
    ['<p>a</p>1 < 2 <p>yes', '<p>yes'], // a lone '<' is text
    ['<p>a</p><澄屿 title="<p>no"><p>yes', '<p>yes'], // a tag named in another script
  ];
  for (const [html, marker] of cases) {
    assert.equal(cut(html, 8), at(html, marker), html);
  }
  // Raw text ends at the first "</script", even one inside a string of the script.
  const early = '<p>a</p><script>s = "</script><p>early";</script><p>late';
  assert.equal(cut(early, 8), at(early, '<p>early'));
});

test('unfinished markup or raw text gives no cut', () => {
  for (const html of [
    '<p>a</p><!-- never closed <p>b',
    '<p>a</p><script>never closed <p>b',
    '<p>a</p><div title="never closed><p>b',
    '<p>a</p><!DOCTYPE never closed <p>b',
  ]) {
    assert.equal(cut(html, 9), -1, html);
  }
});

test('no cut inside a table, nested or not', () => {
  const html = '<p>a</p><table><tr><td><div>no</div><table><tr><td><p>no</td></tr></table><p>no</td></tr></TABLE ><div>yes';
  assert.equal(cut(html, 9), at(html, '<div>yes'));
  const open = '<p>a</p><table><tr><td><p>no';
  assert.equal(cut(open, 8), at(open, '<table>'), 'before the table itself');
  assert.equal(cut(open, 9), -1);
});

test('no cut at or past the most length', () => {
  const html = '<p>one</p><p>two</p>';
  assert.equal(cut(html, 1, at(html, '<p>two')), -1);
  assert.equal(cut(html, 1, at(html, '<p>two') + 1), at(html, '<p>two'));
});
