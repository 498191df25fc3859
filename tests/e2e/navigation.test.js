// Addresses, fetching with the proxy fallback, painting with its hit layer, links, the error page,
// and back, forward and reload.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, waitIdle, paintSeq, go } = require('./harness');

let world;
before(async () => { world = await startWorld(); });
after(async () => { await world.close(); });

// Link elements sit in the layer or in the paragraphs of the page's text: boxes in layer pixels.
const hits = (page) => page.$$eval('.hit', (els) => els.map((e) => {
  const l = document.getElementById('hitlayer').getBoundingClientRect();
  const r = e.getBoundingClientRect();
  return { href: e.dataset.href, x: Math.round(r.left - l.left), y: Math.round(r.top - l.top), w: e.offsetWidth, h: e.offsetHeight };
}));

async function clickHit(page, href) {
  const before = await paintSeq(page);
  await page.click(`.hit[data-href="${href}"]`);
  return before;
}

test('typed text: addresses, search terms and panel addresses', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  const cases = [
    { typed: `  ${o}/cors/second.html `, url: `${o}/cors/second.html`, title: 'Second Page' },
    { typed: 'hello world', url: `${o}/search?q=hello%20world`, title: '搜索：hello world' },
    { typed: 'localhost:8080', url: `${o}/search?q=localhost%3A8080`, title: '搜索：localhost:8080' },
    // A local path is never searched for (files.test.js); a slash inside a term still is.
    { typed: 'and/or', url: `${o}/search?q=and%2For`, title: '搜索：and/or' }
  ];
  for (const c of cases) {
    await go(page, c.typed);
    assert.equal(await page.inputValue('#addr-input'), c.url, c.typed);
    assert.equal(await page.textContent('.tab.active .tab-title'), c.title, c.typed);
    assert.equal(await page.title(), `${c.title} - 澄屿浏览器`);
  }
  await go(page, '   ');
  assert.equal(await page.inputValue('#addr-input'), 'about:start');

  // A panel address opens its dialog and adds no entry.
  const entriesTitle = await page.textContent('.tab.active .tab-title');
  await page.fill('#addr-input', 'About:SETTINGS');
  await page.press('#addr-input', 'Enter');
  await page.waitForSelector('#modal-settings', { state: 'visible' });
  assert.equal(await page.inputValue('#addr-input'), 'about:settings');
  assert.equal(await page.textContent('.tab.active .tab-title'), entriesTitle);
  assert.equal(await page.locator('.tab .spinner').count(), 0);
  await page.keyboard.press('Escape');
  await page.fill('#addr-input', 'about:about');
  await page.click('#btn-go');
  await page.waitForSelector('#modal-about', { state: 'visible' });
  await context.close();
});

test('a fetched page is painted with its hit layer; relative links lead on, about: ones are refused', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  await go(page, `${o}/cors/page.html`);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Fixture Page');
  const shot = await shotPagebox(page);
  assert.ok(near(shot.at(300, 60), [0, 0, 255], 8), `blue block, got ${shot.at(300, 60)}`);
  assert.ok(near(shot.at(600, 5), [0, 0, 255], 8), 'blue block reaches the top');

  const list = await hits(page);
  assert.deepEqual(list.map((h) => h.href).sort(), ['about:blank', 'action:open?url=https%3A%2F%2FExample.org%2FPath%3FQ%3D1',
    'action:open?url=javascript:alert(1)', 'second.html']);
  // Text is painted inside each link's rectangle, and nothing but white to its right.
  for (const h of list) {
    let inked = 0;
    for (let y = h.y; y < h.y + h.h; y++) for (let x = h.x; x < h.x + h.w; x++) if (!near(shot.at(x, y), [255, 255, 255], 30)) inked++;
    assert.ok(inked > 20, `text under ${h.href}`);
    assert.ok(near(shot.at(h.x + h.w + 40, h.y + (h.h >> 1)), [255, 255, 255], 0), `white beside ${h.href}`);
  }
  // The red heading sits between the blue block and the first link.
  const first = Math.min(...list.map((h) => h.y));
  let red = 0;
  for (let y = 120; y < first; y++) for (let x = 0; x < 300; x++) if (near(shot.at(x, y), [255, 0, 0], 60)) red++;
  assert.ok(red > 100, 'red heading text');
  // Below the page, the page box stays white.
  assert.ok(near(shot.at(600, shot.height - 3), [255, 255, 255], 0));

  let seq = await clickHit(page, 'second.html');
  await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);
  assert.ok(near((await shotPagebox(page)).at(300, 60), [255, 255, 0], 8), 'second page painted');

  seq = await paintSeq(page);
  await page.click('#btn-back');
  await waitPaint(page, seq);
  // An internal address is out of a web page's reach: the click is refused and adds no entry.
  await waitIdle(page);
  await clickHit(page, 'about:blank');
  await page.waitForSelector('#toast.show.err');
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  assert.equal(await page.isDisabled('#btn-forward'), false);
  seq = await clickHit(page, 'second.html');
  await waitPaint(page, seq);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Second Page');
  assert.equal(await page.isDisabled('#btn-forward'), true, 'a new entry drops the forward ones');
  await context.close();
});

test('action:open opens web addresses outside the shell and refuses other schemes; page links cannot use it', async () => {
  const { page, context } = await world.open();
  await go(page, `${world.standin.origin}/cors/page.html`);
  for (const href of ['action:open?url=javascript', 'action:open?url=https']) {
    await page.evaluate(() => document.getElementById('toast').classList.remove('show'));
    await page.click(`.hit[data-href^="${href}"]`);
    await page.waitForSelector('#toast.show.err');
    assert.match(await page.textContent('#toast'), /^已拦截此链接/);
  }
  assert.deepEqual(await page.evaluate(() => window.__opened), []);
  await page.evaluate(() => document.getElementById('toast').classList.remove('show'));
  // The tab keeps its page and is not left loading.
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Fixture Page');
  assert.equal(await page.locator('.tab .spinner').count(), 0);

  await page.fill('#addr-input', 'action:open?url=https%3A%2F%2FExample.org%2FPath%3FQ%3D1');
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction(() => window.__opened.length === 1);
  const opened = await page.evaluate(() => window.__opened[0]);
  assert.equal(opened.url, 'https://Example.org/Path?Q=1');
  assert.equal(opened.features, 'noopener');
  // The tab keeps its page and its address, is not left loading, and a notice says where it went.
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Fixture Page');
  assert.equal(await page.locator('.tab .spinner').count(), 0);
  assert.equal(await page.inputValue('#addr-input'), `${world.standin.origin}/cors/page.html`);
  await page.waitForSelector('#toast.show:not(.err)');
  assert.equal(await page.textContent('#toast'), '已在新标签页中打开 example.org');

  for (const [typed, ok] of [['action:open?url=mailto:a@b.example', true], ['action:open?url=file:///etc/passwd', false],
    ['action:toolbox', true], ['action:open', true]]) {
    const n = await page.evaluate(() => window.__opened.length);
    await page.fill('#addr-input', typed);
    await page.press('#addr-input', 'Enter');
    if (ok) await page.waitForFunction((k) => window.__opened.length === k + 1, n);
    else await page.waitForSelector('#toast.show.err');
  }
  const urls = await page.evaluate(() => window.__opened.map((e) => e.url));
  assert.deepEqual(urls.slice(1), ['mailto:a@b.example', world.config.portalUrl, world.config.portalUrl]);
  await context.close();
});

test('the proxy carries pages that refuse cross-origin reads, then their whole origin; error statuses do not fall back', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  const proxied = () => world.standin.log.filter((e) => e.path === '/corsproxy.php').length;
  const direct = (p) => world.standin.log.filter((e) => e.path === p).length;
  const n = proxied();
  await go(page, `${o}/missing`);
  assert.equal(proxied(), n, 'a 404 is not retried through the proxy');
  assert.equal(await page.textContent('.tab.active .tab-title'), '无法打开页面');
  assert.equal(await page.title(), '无法打开页面 - 澄屿浏览器');
  assert.ok(near((await shotPagebox(page)).at(20, 20), [0xfb, 0xfb, 0xfd], 4), 'error page background');

  await go(page, `${o}/plain/second.html`);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Second Page');
  assert.ok(near((await shotPagebox(page)).at(300, 60), [255, 255, 0], 8));
  assert.ok(world.standin.log.some((e) => e.path === '/corsproxy.php' && e.target === `${o}/plain/second.html`));

  // The origin refused a direct read once: later pages of it go to the proxy at once.
  const m = proxied();
  const d = direct('/cors/page.html');
  await go(page, `${o}/cors/page.html`);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Fixture Page');
  assert.equal(direct('/cors/page.html'), d, 'no direct request any more');
  assert.equal(proxied(), m + 1);
  await context.close();
});

test('a failed load becomes an error entry whose button opens the exact address, and reload retries it', async () => {
  const { page, context } = await world.open();
  const dead = 'http://127.0.0.1:9/Some/Path?Query=Value';
  await go(page, dead);
  assert.equal(await page.inputValue('#addr-input'), dead);
  assert.equal(await page.textContent('.tab.active .tab-title'), '无法打开页面');
  const button = (await hits(page)).find((h) => h.href.startsWith('action:open?url='));
  assert.ok(button, 'the error page has its button');
  assert.equal(button.href, 'action:open?url=' + encodeURIComponent(dead));
  await waitIdle(page); // a second layout (the scroll bar's) would replace the button under the click
  await page.click('.hit[data-href^="action:open"]');
  await page.waitForFunction(() => window.__opened.length === 1);
  assert.equal(await page.evaluate(() => window.__opened[0].url), dead);

  const tries = () => world.standin.log.filter((e) => e.target === dead).length;
  const n = tries();
  const seq = await paintSeq(page);
  await page.click('#btn-reload');
  await waitPaint(page, seq);
  assert.equal(tries(), n + 1, 'reload fetches the failed address again');
  assert.equal(await page.isDisabled('#btn-back'), false, 'the earlier error entry stays behind');
  await context.close();
});

test('back and forward re-paint stored pages without fetching; reload fetches web pages only', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  const count = (p) => world.standin.log.filter((e) => e.path === p).length;
  await go(page, `${o}/cors/page.html`);
  await go(page, `${o}/cors/second.html`);
  const first = count('/cors/page.html');
  const second = count('/cors/second.html');

  let seq = await paintSeq(page);
  await page.click('#btn-back');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  assert.ok(near((await shotPagebox(page)).at(300, 60), [0, 0, 255], 8));
  assert.equal(await page.isDisabled('#btn-forward'), false);
  await page.click('#btn-forward');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);
  assert.equal(await page.isDisabled('#btn-forward'), true);
  assert.equal(count('/cors/page.html'), first, 'back did not fetch');
  assert.equal(count('/cors/second.html'), second, 'forward did not fetch');

  await page.click('#btn-reload');
  seq = await waitPaint(page, seq);
  assert.equal(count('/cors/second.html'), second + 1, 'reload of a web page fetches it');

  await go(page, 'about:blank');
  const total = world.standin.log.length;
  seq = await paintSeq(page);
  await page.click('#btn-reload');
  await waitPaint(page, seq);
  assert.equal(world.standin.log.length, total, 'reload of the blank page only re-paints');
  await context.close();
});
