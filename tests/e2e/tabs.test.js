// Tabs, keyboard shortcuts, resizing and long pages.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, waitIdle, nextFrame, paintSeq, go } = require('./harness');

// A page far taller than the largest canvas: 700 bands of 100 px, red and blue in turn.
const BANDS = 700;
const longPage = '<html><head><title>Long</title></head><body style="margin:0">' +
  Array.from({ length: BANDS }, (_, i) => `<div style="min-height:100px;background:${i % 2 ? '#0000ff' : '#ff0000'}"></div>`).join('') +
  '</body></html>';

// 200 bands of 100 px, each with a link: taller than the page box, so it brings the box's scroll bar.
const linkedPage = '<html><head><title>Linked</title></head><body style="margin:0">' +
  Array.from({ length: 200 }, (_, i) => `<div style="height:100px;background:${i % 2 ? '#0000ff' : '#ff0000'}"><a href="#band-${i}">band ${i}</a></div>`).join('') +
  '</body></html>';

let world;
before(async () => { world = await startWorld({ pages: { '/long.html': longPage, '/linked.html': linkedPage } }); });
after(async () => { await world.close(); });

const tabTitles = (page) => page.$$eval('.tab', (els) => els.map((e) => (e.classList.contains('active') ? '*' : '') + e.querySelector('.tab-title').textContent));

test('tabs open, switch and close; closing the last opens a fresh start page', async () => {
  const { page, context } = await world.open({ storage: { 'ovixms.settings': JSON.stringify({ theme: 'light', font: 'normal', start: 'blank' }) } });
  const o = world.standin.origin;
  assert.deepEqual(await tabTitles(page), ['*空白页'], 'the start setting picks the blank page');
  await go(page, `${o}/cors/page.html`);
  let seq = await paintSeq(page);
  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  await go(page, `${o}/cors/second.html`);
  assert.deepEqual(await tabTitles(page), ['Fixture Page', '*Second Page']);

  seq = await paintSeq(page);
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['*Fixture Page', 'Second Page']);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  assert.ok(near((await shotPagebox(page)).at(300, 60), [0, 0, 255], 8), 'the first tab shows its own page');

  await page.click('.tab >> nth=1 >> .tab-close');
  assert.deepEqual(await tabTitles(page), ['*Fixture Page'], 'closing an inactive tab keeps the active one');
  await page.click('.tab >> nth=0 >> .tab-close');
  await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['*新标签页']);
  assert.equal(await page.inputValue('#addr-input'), 'about:start', 'the start page, whatever the setting');
  assert.ok(near((await shotPagebox(page)).at(20, 20), [0xfb, 0xfb, 0xfd], 4));
  await context.close();
});

test('a strip of more tabs than fit: fades show them, the wheel scrolls, the active tab stays in view', async () => {
  const { page, context } = await world.open({ storage: { 'ovixms.settings': JSON.stringify({ theme: 'light', font: 'normal', start: 'blank' }) } });
  for (let i = 1; i < 16; i++) await page.click('#btn-newtab');
  await page.waitForFunction(() => document.querySelectorAll('.tab').length === 16);
  const strip = () => page.$eval('#tabs', (s) => {
    const box = s.getBoundingClientRect();
    const a = s.querySelector('.tab.active').getBoundingClientRect();
    return { cls: [...s.classList].sort().join(' '), left: s.scrollLeft, shown: a.left >= box.left && a.right <= box.right };
  });
  let s = await strip();
  assert.deepEqual([s.cls, s.shown], ['more-before', true], 'the last tab opened is in view, more lie before it');

  const box = await page.$eval('#tabs', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; });
  await page.mouse.move(box.x, box.y);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction((l) => document.getElementById('tabs').scrollLeft < l, s.left);
  assert.equal((await strip()).cls, 'more-after more-before', 'scrolled back by the wheel');

  await page.keyboard.press('Control+Tab'); // wraps round to the first tab
  await page.waitForFunction(() => document.querySelector('.tab').classList.contains('active'));
  s = await strip();
  assert.deepEqual([s.cls, s.left, s.shown], ['more-after', 0, true]);
  await context.close();
});

test('keyboard shortcuts', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  await go(page, `${o}/cors/page.html`);
  await go(page, `${o}/cors/second.html`);
  await page.click('#pagebox');

  let seq = await paintSeq(page);
  await page.keyboard.press('Alt+ArrowLeft');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  await page.keyboard.press('Alt+ArrowRight');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);

  const fetched = () => world.standin.log.filter((e) => e.path === '/cors/second.html').length;
  for (const key of ['Control+r', 'F5']) {
    const n = fetched();
    await page.keyboard.press(key);
    seq = await waitPaint(page, seq);
    assert.equal(fetched(), n + 1, `${key} reloads`);
  }

  for (const key of ['Control+l', 'F6']) {
    await page.click('#pagebox');
    await page.keyboard.press(key);
    const sel = await page.evaluate(() => {
      const a = document.activeElement;
      return [a.id, a.selectionStart, a.selectionEnd, a.value.length];
    });
    assert.deepEqual(sel, ['addr-input', 0, sel[3], sel[3]], `${key} selects the address`);
  }

  await page.keyboard.press('Control+t');
  seq = await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['Second Page', '*新标签页']);
  await page.keyboard.press('Control+Tab');
  assert.deepEqual(await tabTitles(page), ['*Second Page', '新标签页']);
  await page.keyboard.press('Control+Tab');
  assert.deepEqual(await tabTitles(page), ['Second Page', '*新标签页'], 'wraps around');
  await page.keyboard.press('Control+Shift+Tab');
  assert.deepEqual(await tabTitles(page), ['*Second Page', '新标签页']);
  await page.keyboard.press('Control+w');
  assert.deepEqual(await tabTitles(page), ['*新标签页']);
  await context.close();
});

test('ten resizes in a row render once; the scroll position is kept for the same page', async () => {
  const { page, context } = await world.open();
  await go(page, `${world.standin.origin}/long.html`);
  // The engine runs wherever the shell puts it (a worker, mostly); the view counts its calls.
  const renders = () => page.evaluate(() => +(document.getElementById('view').dataset.renders || 0));
  const before = await renders();
  await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 30000; });
  const seq = await paintSeq(page);
  // One burst inside the page: the page box narrows and the window reports a resize every 10 ms.
  // Resizing the viewport from here takes a round trip per step, and on a busy machine a gap
  // longer than the quiet time makes two bursts.
  await page.evaluate(() => new Promise((done) => {
    const box = document.getElementById('pagebox');
    let i = 0;
    const step = () => {
      box.style.width = 1200 - i * 10 + 'px';
      window.dispatchEvent(new Event('resize'));
      if (++i < 10) setTimeout(step, 10);
      else done();
    };
    step();
  }));
  await waitPaint(page, seq);
  await waitIdle(page); // a second render would be running or due
  assert.equal(await renders() - before, 1);
  assert.equal(await page.evaluate(() => document.getElementById('viewclip').offsetWidth),
    await page.evaluate(() => document.getElementById('pagebox').clientWidth), 'laid out at the final width');
  assert.equal(await page.evaluate(() => document.getElementById('pagebox').scrollTop), 30000);
  await context.close();
});

test('a page taller than any canvas paints everywhere; another page starts at its top', async () => {
  const { page, context } = await world.open();
  await go(page, `${world.standin.origin}/long.html`);
  const height = await page.evaluate(() => document.getElementById('hitlayer').offsetHeight);
  assert.equal(height, BANDS * 100);
  for (const wanted of [0, 15030, 41230, BANDS * 100, 2230]) {
    const top = await page.evaluate((t) => {
      const box = document.getElementById('pagebox');
      box.scrollTop = t;
      return box.scrollTop;
    }, wanted);
    await nextFrame(page);
    const shot = await shotPagebox(page);
    for (const dy of [0, 69, 71, 300]) {
      const band = Math.floor((top + dy) / 100);
      const want = band % 2 ? [0, 0, 255] : [255, 0, 0];
      if ((top + dy) % 100 === 0) continue;
      assert.ok(near(shot.at(400, dy), want, 8), `scrollTop ${top} + ${dy}: want band ${band}, got ${shot.at(400, dy)}`);
    }
  }
  await go(page, `${world.standin.origin}/cors/second.html`);
  assert.equal(await page.evaluate(() => document.getElementById('pagebox').scrollTop), 0);
  assert.ok(near((await shotPagebox(page)).at(300, 60), [255, 255, 0], 8));
  await context.close();
});

test('switching back to a tab shows its page where it was left without laying it out again, unless the width changed', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  const renders = () => page.evaluate(() => +(document.getElementById('view').dataset.renders || 0));
  const shown = () => page.evaluate(() => {
    const box = document.getElementById('pagebox');
    const hit = document.querySelector('#hitlayer .hit[data-href="#band-50"]');
    return {
      top: box.scrollTop, laidOut: document.getElementById('viewclip').offsetWidth === box.clientWidth,
      height: document.getElementById('hitlayer').offsetHeight, link: hit ? Math.round(hit.getBoundingClientRect().top - box.getBoundingClientRect().top) : null
    };
  });
  await go(page, `${o}/linked.html`);
  await waitIdle(page); // laid out again at the width the scroll bar leaves
  await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 5030; });
  await nextFrame(page);
  const left = await shown();
  assert.deepEqual([left.top, left.laidOut, left.height], [5030, true, 20000]);
  assert.notEqual(left.link, null, 'the link of the band in view is in the hit layer');
  let seq = await paintSeq(page);
  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  await go(page, `${o}/cors/page.html`); // a short page: no scroll bar
  await waitIdle(page);

  // Back to the tall page, and to the short one: each painted, no engine call.
  const before = await renders();
  seq = await paintSeq(page);
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await renders(), before, 'the tall page shown again without a layout');
  assert.deepEqual(await shown(), left, 'at the place it was left, links and all');
  const shot = await shotPagebox(page);
  assert.ok(near(shot.at(400, 40), [255, 0, 0], 8) && near(shot.at(400, 90), [0, 0, 255], 8), 'bands 50 and 51 painted');
  await page.click('.tab >> nth=1');
  seq = await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await renders(), before, 'the short page too');
  assert.ok(near((await shotPagebox(page)).at(300, 60), [0, 0, 255], 8));
  assert.equal(await page.evaluate(() => document.getElementById('pagebox').scrollTop), 0);

  // At another width the kept picture is not used: the page is laid out for the box it now has.
  await page.evaluate(() => { document.getElementById('pagebox').style.width = '900px'; });
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await renders(), before + 1, 'one layout at the new width');
  const narrow = await shown();
  assert.equal(narrow.laidOut, true);
  // Laid out anew, then shown again as it is.
  await page.click('.tab >> nth=1');
  seq = await waitPaint(page, seq);
  await waitIdle(page);
  const after = await renders();
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  await waitIdle(page);
  assert.equal(await renders(), after, 'the new picture is kept in place of the old');
  await context.close();
});
