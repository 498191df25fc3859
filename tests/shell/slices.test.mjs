// Work cut into slices: a job's result is the same whether its slices ran or a caller finished
// it at once, it is told once, and a cancelled job stops.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { slices } from '../../shell/src/slices.js';

// Sums 0..n-1, pausing after every number; `seen` records each number as it is taken.
function* summing(n, seen) {
  let sum = 0;
  for (let i = 0; i < n; i++) {
    seen.push(i);
    sum += i;
    yield;
  }
  return sum;
}

const until = (fn) => new Promise((resolve) => {
  const check = () => (fn() ? resolve() : setTimeout(check, 1));
  check();
});

describe('slices', () => {
  test('a job left alone ends with its result, told once', async () => {
    const seen = [];
    const told = [];
    const job = slices.start(summing(2000, seen), (v) => told.push(v));
    assert.equal(job.isDone(), false, 'nothing runs inside the call that starts it');
    await until(() => job.isDone());
    assert.deepEqual(told, [1999000]);
    assert.equal(job.finish(), 1999000, 'finish() after the end gives the result again');
    assert.deepEqual(told, [1999000], 'and tells no one twice');
    assert.equal(seen.length, 2000);
  });

  test('finish() at any point gives the whole result at once, each step taken once', async () => {
    for (const wait of [0, 1, 3]) {
      const seen = [];
      const told = [];
      const job = slices.start(summing(5000, seen), (v) => told.push(v));
      for (let k = 0; k < wait; k++) await new Promise((r) => setTimeout(r, 0));
      assert.equal(job.finish(), 12497500, `after ${wait} turns`);
      assert.deepEqual(told, [12497500]);
      assert.deepEqual(seen, Array.from({ length: 5000 }, (_, i) => i), 'every step once, in order');
      await new Promise((r) => setTimeout(r, 5));
      assert.deepEqual(told, [12497500], 'a slice still due does not run it again');
    }
  });

  test('a cancelled job takes no more steps and tells no one', async () => {
    const seen = [];
    const told = [];
    const job = slices.start(summing(100000, seen), (v) => told.push(v));
    job.cancel();
    const taken = seen.length;
    await new Promise((r) => setTimeout(r, 20));
    assert.equal(seen.length, taken);
    assert.equal(job.finish(), undefined);
    assert.deepEqual(told, []);
  });

  test('done() resolves with the result, or rejects with what the job threw', async () => {
    assert.equal(await slices.done(summing(300, [])), 44850);
    const failing = (function* () {
      yield;
      throw new Error('bad bytes');
    })();
    await assert.rejects(slices.done(failing), /bad bytes/);
  });
});
