// A page box whose scroll bar takes room from the page, as the desktop's web view has.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitIdle, go } = require('./harness');

const tall = (title) => `<html><head><title>${title}</title></head><body>` +
  '<p>一段文字 and some words to fill the line</p>'.repeat(300) + '</body></html>';
const SHORT = '<html><head><title>短页</title></head><body><p>short</p></body></html>';

let world;
before(async () => {
  world = await startWorld({
    pages: { '/tall-a': tall('长页一'), '/tall-b': tall('长页二'), '/short': SHORT },
    launch: { ignoreDefaultArgs: ['--hide-scrollbars'] }
  });
});
after(async () => { await world.close(); });

const box = (page) => page.evaluate(() => {
  const b = document.getElementById('pagebox');
  const v = document.getElementById('view');
  return { client: b.clientWidth, scroll: b.scrollWidth, renders: +(v.dataset.renders || 0) };
});

test('a page that brings in the scroll bar is laid out again at the width left, once', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/short');
  const wide = await box(page);

  await go(page, world.standin.origin + '/tall-a');
  await page.waitForFunction((w) => {
    const b = document.getElementById('pagebox');
    return b.clientWidth < w && b.scrollWidth === b.clientWidth;
  }, wide.client);
  // Settled: the width left is the width laid out, and no render keeps coming.
  await waitIdle(page);
  const first = await box(page);
  assert.ok(first.client < wide.client, 'the scroll bar takes room');
  assert.equal(first.scroll, first.client, 'no sideways scroll');
  assert.equal(first.renders - wide.renders, 2, 'one render at the old width, one at the width left');

  // With the scroll bar already there, the next tall page renders once.
  await go(page, world.standin.origin + '/tall-b');
  await waitIdle(page);
  const second = await box(page);
  assert.equal(second.renders - first.renders, 1);
  assert.equal(second.scroll, second.client);
  await context.close();
});

test('switching between a tab with a tall page and one with a short page lays neither out again', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/tall-a');
  await waitIdle(page); // laid out again at the width the scroll bar leaves
  const tallBox = await box(page);
  await page.click('#btn-newtab');
  await waitIdle(page);
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  const shortBox = await box(page);
  assert.ok(tallBox.client < shortBox.client, 'only the tall page has the scroll bar');

  // Each way the scroll bar comes or goes with the page shown, and the picture kept fits the width.
  for (const [tab, want] of [[0, tallBox.client], [1, shortBox.client], [0, tallBox.client]]) {
    await page.click(`.tab >> nth=${tab}`);
    await waitIdle(page);
    const now = await box(page);
    assert.deepEqual([now.client, now.scroll, now.renders], [want, want, shortBox.renders], 'tab ' + tab);
    assert.equal(await page.evaluate(() => document.getElementById('viewclip').offsetWidth), want, 'painted at the width it has');
  }
  await context.close();
});
