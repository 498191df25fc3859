// A long page is painted from its start first, then whole: the whole page must replace the start
// everywhere (painting, links, form controls, find), the view must stay where it was, and pages
// that do not open at their top are laid out once.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitIdle, nextFrame, paintSeq, waitPaint, go } = require('./harness');

const para = (i) => `<p>第 ${i} 段 paragraph number ${i} with enough words to fill most of a line in the page box.</p>`;
const LONG = '<html><head><title>长文</title></head><body>' +
  Array.from({ length: 900 }, (_, i) => para(i)).join('') +
  '<p id="end">终点标记 <a href="/short">最后的链接</a> <input name="tail" value="尾"></p></body></html>';
const SHORT = '<html><head><title>短页</title></head><body><p>short</p></body></html>';

// The long page, its first 80 KB sent at once and the rest once the test releases it.
let releaseHeld = null;
function heldLong(req, res) {
  const bytes = Buffer.from(LONG);
  const part = 80 * 1024;
  res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/html; charset=utf-8' });
  res.write(bytes.subarray(0, part));
  new Promise((resolve) => { releaseHeld = resolve; }).then(() => res.end(bytes.subarray(part)));
}

let world;
before(async () => {
  world = await startWorld({ pages: { '/long': LONG, '/short': SHORT, '/held': heldLong } });
});
after(async () => { await world.close(); });

const renders = (page) => page.evaluate(() => +(document.getElementById('view').dataset.renders || 0));

// Records each picture shown: whether it was the whole page, its height, the view's offset.
const recordPaints = (page, scrollOnStart) => page.evaluate((y) => {
  window.__paints = [];
  document.addEventListener('ovix-painted', (e) => {
    const box = document.getElementById('pagebox');
    const whole = !e.detail || e.detail.whole !== false;
    if (!whole && y) box.scrollTop = y; // the reader scrolls while the rest is laid out
    window.__paints.push({ whole, height: parseFloat(document.getElementById('viewclip').style.height), top: box.scrollTop });
  });
}, scrollOnStart);

test('the start is painted first, then the whole page replaces it everywhere', async () => {
  const { page, context } = await world.open();
  await recordPaints(page, 0);
  const before = await renders(page);
  await go(page, world.standin.origin + '/long');
  await waitIdle(page);
  const paints = await page.evaluate(() => window.__paints);
  assert.deepEqual(paints.map((p) => p.whole), [false, true]);
  assert.ok(paints[0].height < paints[1].height / 2, 'the start is a part of the page');
  assert.equal(await renders(page) - before, 2);

  const layerHeight = await page.$eval('#hitlayer', (l) => parseFloat(l.style.height));
  assert.equal(layerHeight, paints[1].height, 'the link layer spans the whole page');
  assert.equal(await page.inputValue('#formlayer input[name=tail]'), '尾', 'the form control at the end is there');

  await page.keyboard.press('Control+f');
  await page.fill('#find-input', '终点标记');
  await page.waitForFunction(() => /1\s*\/\s*1/.test(document.getElementById('find-count').textContent));
  await page.keyboard.press('Escape');

  await page.$eval('#pagebox', (b) => { b.scrollTop = b.scrollHeight; });
  await nextFrame(page);
  await page.waitForSelector('.hit[data-href="/short"]', { state: 'attached' });
  await context.close();
});

test('the view stays where the reader took it while the whole page was laid out', async () => {
  const { page, context } = await world.open();
  await recordPaints(page, 300);
  await go(page, world.standin.origin + '/long');
  await waitIdle(page);
  const paints = await page.evaluate(() => window.__paints);
  assert.deepEqual(paints.map((p) => [p.whole, p.top]), [[false, 300], [true, 300]]);
  assert.equal(await page.$eval('#pagebox', (b) => b.scrollTop), 300);
  await context.close();
});

test('a page opening at a fragment, one gone back to and a short one are laid out once', async () => {
  const { page, context } = await world.open();
  let n = await renders(page);
  await go(page, world.standin.origin + '/long#end');
  await waitIdle(page);
  assert.equal(await renders(page) - n, 1, 'at a fragment');
  assert.ok(await page.$eval('#pagebox', (b) => b.scrollTop) > 1000, 'opened at its target');

  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  n = await renders(page);
  await go(page, world.standin.origin + '/long');
  await waitIdle(page);
  assert.equal(await renders(page) - n, 2, 'a newly opened long page: its start, then whole');
  await page.$eval('#pagebox', (b) => { b.scrollTop = 2000; });
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);

  n = await renders(page);
  const seq = await paintSeq(page);
  await page.click('#btn-back');
  await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await renders(page) - n, 1, 'back to where it was left');
  assert.equal(await page.$eval('#pagebox', (b) => b.scrollTop), 2000);
  await context.close();
});

test('stopping once the start is shown brings the previous page back', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  const shortHeight = await page.$eval('#viewclip', (v) => v.style.height);
  await page.evaluate(() => {
    document.addEventListener('ovix-painted', (e) => {
      if (e.detail && e.detail.whole === false) document.getElementById('btn-reload').click();
    });
  });
  const seq = await paintSeq(page);
  await page.fill('#addr-input', world.standin.origin + '/long');
  await page.press('#addr-input', 'Enter');
  await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await page.$eval('#viewclip', (v) => v.style.height), shortHeight, 'the short page is painted');
  assert.equal(await page.inputValue('#addr-input'), world.standin.origin + '/short');
  await context.close();
});

// Enters the held page's address and waits until its start is painted, the rest still held back.
async function startHeld(page) {
  releaseHeld = null;
  await page.fill('#addr-input', world.standin.origin + '/held');
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction(() => window.__paints.length > 0);
  assert.ok(releaseHeld, 'the rest of the page is still held back');
}

test('the start of a long page is shown while the rest arrives, then the whole page over it', async () => {
  const { page, context } = await world.open();
  await recordPaints(page, 0);
  const before = await renders(page);
  await startHeld(page);
  assert.deepEqual((await page.evaluate(() => window.__paints)).map((p) => p.whole), [false]);
  assert.equal(await page.inputValue('#addr-input'), world.standin.origin + '/held');
  releaseHeld();
  await page.waitForFunction(() => window.__paints.some((p) => p.whole));
  await waitIdle(page);
  const paints = await page.evaluate(() => window.__paints);
  assert.deepEqual(paints.map((p) => p.whole), [false, true]);
  assert.ok(paints[0].height < paints[1].height / 2, 'the start is a part of the page');
  assert.equal(await renders(page) - before, 2, 'the start laid out early is not laid out again');
  assert.equal(await page.inputValue('#formlayer input[name=tail]'), '尾', 'the whole page replaced the start');
  assert.equal(await page.textContent('.tab.active .tab-title'), '长文');
  await context.close();
});

test('stopping or leaving a page whose start is shown while it arrives brings the previous page back', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/short');
  await waitIdle(page);
  const shortHeight = await page.$eval('#viewclip', (v) => v.style.height);
  await recordPaints(page, 0);
  for (const leave of ['stop', 'panel']) {
    await page.evaluate(() => { window.__paints = []; });
    await startHeld(page);
    const release = releaseHeld;
    if (leave === 'stop') await page.click('#btn-reload');
    else {
      await page.fill('#addr-input', 'about:settings');
      await page.press('#addr-input', 'Enter');
    }
    await page.waitForFunction(() => window.__paints.length > 1);
    await waitIdle(page);
    release();
    assert.equal(await page.$eval('#viewclip', (v) => v.style.height), shortHeight, `${leave}: the short page is painted`);
    if (leave === 'stop') assert.equal(await page.inputValue('#addr-input'), world.standin.origin + '/short');
    else await page.keyboard.press('Escape');
    assert.equal(await page.textContent('.tab.active .tab-title'), '短页', leave);
  }
  await context.close();
});
