// Boot, chrome, menu, dialogs and the status line of the web edition.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, paintSeq } = require('./harness');

let world;
before(async () => { world = await startWorld(); });
after(async () => { await world.close(); });

test('boots into one tab on the start page without window buttons', async () => {
  const { page, context } = await world.open();
  assert.equal(await page.isVisible('#tb-win'), false);
  assert.equal(await page.isVisible('#tb-back'), true);
  assert.equal(await page.getAttribute('#tb-back', 'href'), world.config.portalUrl);
  assert.equal(await page.locator('.tab').count(), 1);
  assert.equal(await page.textContent('.tab.active .tab-title'), '新标签页');
  assert.equal(await page.inputValue('#addr-input'), 'about:start');
  assert.equal(await page.getAttribute('#addr-input', 'placeholder'),
    '输入网址或搜索词，回车前往（支持 vantreo.example 及基础静态网页）');
  assert.equal(await page.isDisabled('#btn-back'), true);
  assert.equal(await page.isDisabled('#btn-forward'), true);
  assert.equal(await page.title(), '新标签页 - 澄屿浏览器');
  assert.equal(await page.isVisible('#page-status'), false);
  // The start page background fills the top of the page area.
  const shot = await shotPagebox(page);
  assert.ok(near(shot.at(20, 20), [0xfb, 0xfb, 0xfd], 4), `start page background, got ${shot.at(20, 20)}`);
  await context.close();
});

test('a module that fails to load is reported and no tab opens', async () => {
  const { page, context } = await world.open({
    waitBoot: false,
    route: (p) => p.route('**/ovixbrowser.wasm', (r) => r.fulfill({ status: 404, body: 'gone' }))
  });
  await page.waitForFunction(() => document.getElementById('page-status').textContent !== '');
  assert.match(await page.textContent('#page-status'), /^内核加载失败：/);
  assert.equal(await page.locator('.tab').count(), 0);
  await context.close();
});

test('status line reports script errors and render failures, and clears on the next picture', async () => {
  const { page, context } = await world.open();
  await page.evaluate(() => setTimeout(() => { throw new Error('boom'); }));
  await page.waitForFunction(() => document.getElementById('page-status').textContent.startsWith('页面异常'));
  assert.equal(await page.textContent('#page-status'), '页面异常：boom');
  await page.evaluate(() => { Promise.reject(new Error('nope')); });
  await page.waitForFunction(() => document.getElementById('page-status').textContent === '页面异常：nope');

  const before = await shotPagebox(page);
  // The engine's glue lives in the render worker when there is one.
  const engine = page.workers()[0] || page;
  await engine.evaluate(() => {
    const glue = self.__ovixwasm;
    glue.real = { render: glue.render, renderBytes: glue.renderBytes };
    glue.render = glue.renderBytes = () => { throw new Error('bad document'); };
  });
  await page.click('#btn-reload');
  await page.waitForFunction(() => document.getElementById('page-status').textContent.startsWith('渲染失败'));
  // The engine's own failures are Chinese; an English text from elsewhere is not shown.
  assert.equal(await page.textContent('#page-status'), '渲染失败：内部错误');
  assert.deepEqual((await shotPagebox(page)).at(20, 20), before.at(20, 20), 'previous picture stays');

  await engine.evaluate(() => { Object.assign(self.__ovixwasm, self.__ovixwasm.real); });
  const seq = await paintSeq(page);
  await page.click('#btn-reload');
  await waitPaint(page, seq);
  assert.equal(await page.isVisible('#page-status'), false);
  await context.close();
});

test('menu opens dialogs one at a time; mask, close button and Escape close them', async () => {
  const { page, context } = await world.open();
  await page.click('#btn-menu');
  assert.equal(await page.isVisible('#menu-panel'), true);
  await page.click('#pagebox', { position: { x: 300, y: 300 } });
  assert.equal(await page.isVisible('#menu-panel'), false, 'a click elsewhere hides the menu');

  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="about"]');
  assert.equal(await page.isVisible('#menu-panel'), false);
  assert.equal(await page.isVisible('#modal-about'), true);
  assert.equal(await page.isVisible('#modal-mask'), true);
  assert.equal(await page.textContent('#ab-ver-num'), '0.1.0');
  assert.equal(await page.getAttribute('#ab-forum', 'href'), world.config.forumUrl);

  // The mask covers the chrome; a menu item reached another way opens its dialog in place.
  await page.evaluate(() => document.querySelector('.menu-item[data-act="settings"]').click());
  assert.equal(await page.isVisible('#modal-about'), false);
  assert.equal(await page.isVisible('#modal-settings'), true);
  assert.equal(await page.isVisible('#modal-mask'), true);
  await page.click('#modal-settings .modal-x');
  assert.equal(await page.isVisible('#modal-settings'), false);
  assert.equal(await page.isVisible('#modal-mask'), false);

  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="history"]');
  await page.click('#modal-mask', { position: { x: 5, y: 5 } });
  assert.equal(await page.isVisible('#modal-history'), false);

  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="favorites"]');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#modal-favorites'), false);
  assert.equal(await page.isVisible('#modal-mask'), false);
  await page.click('#btn-menu');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#menu-panel'), false);
  await context.close();
});
