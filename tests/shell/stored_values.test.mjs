// Reading stored settings and lists: what an earlier run wrote, and what is left of a value that
// was cut short or spoilt.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { storedValues } from './parts.mjs';

const A = { url: 'https://a.test/', title: 'A', ts: 1 };
const B = { url: 'https://b.test/', title: 'B {x} "q"', ts: 2 };

test('lists: whole lists are read as they are, anything else is damaged and salvaged', () => {
  const whole = JSON.stringify([A, B]);
  const cases = [
    ['a whole list', whole, [A, B], false],
    ['cut inside the second record', whole.slice(0, whole.length - 8), [A], true],
    ['cut after the first record', whole.slice(0, whole.indexOf('},') + 1), [A], true],
    ['a stray byte between records', whole.replace('},{', '},\u0000{'), [A, B], true],
    ['a record where the list belongs', JSON.stringify(A), [], true],
    ['null', 'null', [], true],
    ['nothing that parses', '[{"url":', [], true],
    ['records without an address dropped', JSON.stringify([{ title: 'x' }, A]), [A], false],
  ];
  for (const [name, text, value, damaged] of cases) {
    assert.deepEqual(storedValues.readList(text, 100), { value, damaged }, name);
  }
  assert.equal(storedValues.readList(JSON.stringify([A, B, A]), 2).value.length, 2);
});

test('settings: an object replaces the defaults; from a damaged one its readable members', () => {
  assert.deepEqual(storedValues.readSettings('{"theme":"dark"}'), { value: { theme: 'dark' }, damaged: false });
  const cut = storedValues.readSettings('{"theme":"dark","font":"lar');
  assert.equal(cut.damaged, true);
  assert.equal(cut.value.theme, 'dark');
  assert.equal(cut.value.font, 'normal');
  assert.equal(cut.value.start, 'ntp');
  const list = storedValues.readSettings('[1]');
  assert.equal(list.damaged, true);
  assert.equal(list.value.theme, 'light');
});
