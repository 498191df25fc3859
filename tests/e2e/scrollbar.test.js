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

test('the scroll bar keeps its room: a tall page after a short one is laid out once, at the width shown', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  const short = await box(page);

  for (const name of ['/tall-a', '/tall-b']) {
    const before = await box(page);
    await go(page, world.standin.origin + name);
    await waitIdle(page);
    const tall = await box(page);
    assert.equal(tall.client, short.client, `${name}: the page box keeps its width`);
    assert.equal(tall.scroll, tall.client, `${name}: no sideways scroll`);
    assert.equal(tall.renders - before.renders, 1, `${name}: one render`);
  }
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  assert.equal((await box(page)).client, short.client, 'back to a short page: the same width');
  await context.close();
});

test('switching between a tab with a tall page and one with a short page lays neither out again', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/tall-a');
  await waitIdle(page);
  const tallBox = await box(page);
  await page.click('#btn-newtab');
  await waitIdle(page);
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  const shortBox = await box(page);
  assert.equal(tallBox.client, shortBox.client, 'the scroll bar\'s room is kept for the short page too');

  // Each way, the picture kept fits the width and is shown as it is.
  for (const [tab, want] of [[0, tallBox.client], [1, shortBox.client], [0, tallBox.client]]) {
    await page.click(`.tab >> nth=${tab}`);
    await waitIdle(page);
    const now = await box(page);
    assert.deepEqual([now.client, now.scroll, now.renders], [want, want, shortBox.renders], 'tab ' + tab);
    assert.equal(await page.evaluate(() => document.getElementById('viewclip').offsetWidth), want, 'painted at the width it has');
  }
  await context.close();
});
