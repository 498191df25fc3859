// History, favorites and settings: storage, caps, dialogs, the star, the themes and the start page.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, paintSeq, go } = require('./harness');

const MARKUP_TITLE = 'a < b & "c"';

let world;
let o;
before(async () => {
  world = await startWorld({
    pages: { '/markup.html': `<html><head><title>${MARKUP_TITLE}</title></head><body><p>markup</p></body></html>` }
  });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), key);
const urls = (list) => (list || []).map((r) => r.url);

async function openDialog(page, act) {
  await page.evaluate((a) => document.querySelector(`.menu-item[data-act="${a}"]`).click(), act);
}

// Rows of a list dialog as [mark, title, meta], or the empty line's text.
function rows(page, bodyId) {
  return page.$eval(`#${bodyId}`, (body) => {
    const empty = body.querySelector('.list-empty');
    if (empty) return empty.textContent;
    return [...body.querySelectorAll('.list-row')].map((r) =>
      [r.querySelector('.row-mark').textContent, r.querySelector('.row-title').textContent, r.querySelector('.row-meta').textContent]);
  });
}

async function toastSays(page, text, isErr) {
  await page.waitForFunction(([t, e]) => {
    const el = document.getElementById('toast');
    return el.classList.contains('show') && el.textContent === t && el.classList.contains('err') === e;
  }, [text, !!isErr], { timeout: 5000 });
}

const starOn = (page) => page.$eval('#btn-star', (b) => b.classList.contains('on'));

test('history: fetched pages only, one entry per address moved to the front, kept across a reload, deleted and cleared', async () => {
  const old = { url: `${o}/old`, title: 'old.example', ts: Date.UTC(2024, 0, 2, 1, 5) };
  const { page, context } = await world.open({
    storage: { 'ovixms.history': JSON.stringify([old]) },
    contextOptions: { timezoneId: 'Asia/Shanghai' }
  });
  const first = `${o}/cors/page.html`;
  const second = `${o}/cors/second.html`;
  await go(page, first);
  await go(page, second);
  await go(page, `${o}/missing`); // failed fetch: error page, no history
  await go(page, 'about:blank');  // generated page: no history
  const t0 = Date.now();
  await go(page, first);
  let hist = await stored(page, 'ovixms.history');
  assert.deepEqual(urls(hist), [first, second, old.url]);
  assert.deepEqual(hist.map((h) => h.title), ['Fixture Page', 'Second Page', 'old.example'], 'the titles of the pages laid out');
  assert.ok(hist[0].ts >= t0 && hist[0].ts > hist[1].ts, 'the revisit carries the new time');

  await page.click('#btn-star');
  await openDialog(page, 'history');
  const expected = [
    ['★', 'Fixture Page', `127.0.0.1 · ${new Date(hist[0].ts).toLocaleString('sv', { timeZone: 'Asia/Shanghai' }).slice(0, 16)}`],
    ['·', 'Second Page', `127.0.0.1 · ${new Date(hist[1].ts).toLocaleString('sv', { timeZone: 'Asia/Shanghai' }).slice(0, 16)}`],
    ['·', 'old.example', '127.0.0.1 · 2024-01-02 09:05']
  ];
  assert.deepEqual(await rows(page, 'history-body'), expected);
  assert.equal(await page.getAttribute('#history-body .list-row >> nth=0 >> .row-del', 'title'), '删除');

  await page.reload();
  await waitPaint(page, 0);
  assert.equal(await page.textContent('.tab.active .tab-title'), '新标签页');
  await openDialog(page, 'history');
  assert.deepEqual(await rows(page, 'history-body'), expected, 'the lists survive a reload');

  await page.click('#history-body .list-row >> nth=1 >> .row-del');
  assert.deepEqual(urls(await stored(page, 'ovixms.history')), [first, old.url]);
  assert.deepEqual((await rows(page, 'history-body')).map((r) => r[1]), ['Fixture Page', 'old.example']);
  assert.equal(await page.isVisible('#modal-history'), true, 'deleting keeps the dialog open');

  let seq = await paintSeq(page);
  await page.click('#history-body .list-row >> nth=0 >> .row-title');
  seq = await waitPaint(page, seq);
  assert.equal(await page.isVisible('#modal-history'), false);
  assert.equal(await page.isVisible('#modal-mask'), false);
  assert.equal(await page.inputValue('#addr-input'), first);
  assert.equal(await starOn(page), true);

  await openDialog(page, 'history');
  await page.click('#history-body .list-clear');
  await toastSays(page, '历史记录已清空');
  assert.equal(await rows(page, 'history-body'), '暂无浏览记录');
  assert.deepEqual(await stored(page, 'ovixms.history'), []);
  await context.close();
});

test('favorites: the star toggles with its notices, refuses non-web addresses, and the dialog deletes', async () => {
  const { page, context } = await world.open();
  for (const addr of ['about:start', 'about:blank']) {
    if (addr !== 'about:start') await go(page, addr);
    await page.click('#btn-star');
    await toastSays(page, '仅支持收藏网页地址', true);
  }
  assert.equal(await page.evaluate(() => localStorage.getItem('ovixms.favorites')), null, 'nothing stored');
  await openDialog(page, 'favorites');
  assert.equal(await rows(page, 'favorites-body'), '还没有收藏，点击地址栏星标收藏页面');
  await page.keyboard.press('Escape');

  const url = `${o}/cors/page.html`;
  await go(page, url);
  assert.equal(await starOn(page), false);
  await page.click('#btn-star');
  await toastSays(page, '已收藏');
  assert.equal(await starOn(page), true);
  const favs = await stored(page, 'ovixms.favorites');
  assert.deepEqual(favs.map((f) => [f.url, f.title]), [[url, 'Fixture Page']]);
  assert.ok(Math.abs(favs[0].ts - Date.now()) < 60000);

  await page.click('#btn-star');
  await toastSays(page, '已取消收藏');
  assert.equal(await starOn(page), false);
  assert.deepEqual(await stored(page, 'ovixms.favorites'), []);

  // The star follows the active tab.
  await page.click('#btn-star');
  let seq = await paintSeq(page);
  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  assert.equal(await starOn(page), false);
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  assert.equal(await starOn(page), true);

  await openDialog(page, 'favorites');
  assert.deepEqual(await rows(page, 'favorites-body'), [['★', 'Fixture Page', '127.0.0.1']]);
  assert.equal(await page.getAttribute('#favorites-body .row-del', 'title'), '取消收藏');
  await page.click('#favorites-body .row-del');
  assert.equal(await rows(page, 'favorites-body'), '还没有收藏，点击地址栏星标收藏页面');
  assert.equal(await starOn(page), false, 'deleting updates the star');
  assert.deepEqual(await stored(page, 'ovixms.favorites'), []);
  await context.close();
});

test('caps: the 201st address drops the oldest history entry, the 101st favorite the oldest favorite', async () => {
  const now = Date.now();
  const make = (p, n) => Array.from({ length: n }, (_, i) => ({ url: `${o}/${p}${i}`, title: `${p}${i}`, ts: now - i * 1000 }));
  const { page, context } = await world.open({
    storage: { 'ovixms.history': JSON.stringify(make('h', 200)), 'ovixms.favorites': JSON.stringify(make('f', 100)) }
  });
  const url = `${o}/cors/page.html`;
  await go(page, url);
  await page.click('#btn-star');
  const hist = await stored(page, 'ovixms.history');
  const favs = await stored(page, 'ovixms.favorites');
  assert.equal(hist.length, 200);
  assert.deepEqual([hist[0].url, hist[1].url, hist[199].url], [url, `${o}/h0`, `${o}/h198`]);
  assert.equal(favs.length, 100);
  assert.deepEqual([favs[0].url, favs[1].url, favs[99].url], [url, `${o}/f0`, `${o}/f98`]);
  await context.close();
});

// Which damaged values fall back to what is checked by the store's node test; here the parts
// that read them (theme, start page, fonts, the dialogs and the star) cope with what it keeps.
test('the shell runs on damaged stored values', async () => {
  const good = `${o}/cors/page.html`;
  const storage = {
    'ovixms.settings': '{"theme":"dark","font":[],"anim":1}',
    'ovixms.favorites': JSON.stringify([null, 5, { title: 'no url' }, { url: good, title: 5, ts: 'yesterday' }]),
    'ovixms.history': JSON.stringify([{ url: good, ts: 0 }, 'str'])
  };
  const { page, context } = await world.open({ storage, contextOptions: { timezoneId: 'UTC' } });
  assert.equal(await page.textContent('.tab.active .tab-title'), '空白页', 'no start page set');
  assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true);
  await openDialog(page, 'favorites');
  assert.deepEqual(await rows(page, 'favorites-body'), [['★', '127.0.0.1', '127.0.0.1']]);
  await openDialog(page, 'history');
  assert.deepEqual(await rows(page, 'history-body'), [['★', '127.0.0.1', '127.0.0.1 · 1970-01-01 00:00']], 'a favorite');
  await openDialog(page, 'settings');
  await page.keyboard.press('Escape');
  await go(page, good);
  await page.click('#btn-star');
  await toastSays(page, '已取消收藏');
  assert.equal(await page.textContent('#page-status'), '');
  assert.equal(page.lastError, undefined);
  await context.close();
});

test('a full or unavailable storage keeps every change in memory', async () => {
  const breakers = {
    full: () => { Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); }; },
    unavailable: () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
    }
  };
  for (const [name, breaker] of Object.entries(breakers)) {
    const { page, context } = await world.open({ route: (p) => p.addInitScript(breaker) });
    const url = `${o}/cors/page.html`;
    await go(page, url);
    await page.click('#btn-star');
    await toastSays(page, '已收藏');
    assert.equal(await starOn(page), true, name);
    await openDialog(page, 'favorites');
    assert.deepEqual(await rows(page, 'favorites-body'), [['★', 'Fixture Page', '127.0.0.1']], name);
    await openDialog(page, 'history');
    assert.equal((await rows(page, 'history-body')).length, 1, name);
    await openDialog(page, 'settings');
    let seq = await paintSeq(page);
    await page.click('#settings-body .seg-btn[data-value="dark"]');
    await waitPaint(page, seq);
    await toastSays(page, '设置已保存');
    assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true, name);
    assert.equal(await page.textContent('#page-status'), '', name);
    assert.equal(page.lastError, undefined, name);
    await context.close();
  }
});

// Dark pixels in the top of the page box: more of them means larger glyphs.
async function inkCount(page) {
  const shot = await shotPagebox(page);
  let n = 0;
  for (let y = 120; y < 200; y++) for (let x = 0; x < 400; x++) if (shot.at(x, y)[1] < 128) n++;
  return n;
}

const activeMarks = (page) => page.$$eval('#settings-body .seg-btn.active', (bs) => bs.map((b) => b.textContent));

test('settings: marks, saved choices, immediate re-paint for font and theme, start page for the next tab', async () => {
  const { page, context } = await world.open({
    storage: { 'ovixms.settings': JSON.stringify({ theme: 'light', font: 'normal', start: 'ntp', anim: 'off' }) }
  });
  await go(page, `${o}/cors/page.html`);
  await openDialog(page, 'settings');
  assert.deepEqual(await page.$$eval('#settings-body .set-label', (ls) => ls.map((l) => l.textContent)),
    ['界面主题', '页面字号', '起始页', '启动时', '动画效果']);
  assert.deepEqual(await page.$$eval('#settings-body .seg', (ss) => ss.map((s) => s.textContent)),
    ['浅色深色跟随系统', '小标准大', '新标签页空白页', '打开新标签页继续上次浏览', '开关']);
  assert.deepEqual(await activeMarks(page), ['浅色', '标准', '新标签页', '关']);

  const small = await inkCount(page);
  let seq = await paintSeq(page);
  await page.click('#settings-body .seg-btn:text-is("大")');
  seq = await waitPaint(page, seq);
  await toastSays(page, '设置已保存');
  assert.ok(await inkCount(page) > small * 1.1, 'the page is painted again with larger glyphs at once');
  assert.deepEqual(await activeMarks(page), ['浅色', '大', '新标签页', '关']);

  await page.click('#settings-body .seg-btn:text-is("深色")');
  seq = await waitPaint(page, seq);
  assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true);
  await page.keyboard.press('Escape');
  const shot = await shotPagebox(page);
  assert.ok(near(shot.at(1000, 650), [255, 255, 255], 0), 'the page box stays white');
  assert.ok(near(shot.at(600, 60), [0, 0, 255], 0), 'the page keeps its own colours');
  await openDialog(page, 'settings');

  await page.click('#settings-body .seg-btn:text-is("跟随系统")');
  seq = await waitPaint(page, seq);
  assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), false, 'the system prefers light');

  const before = await paintSeq(page);
  await page.click('#settings-body .seg-btn:text-is("空白页")');
  await page.click('#settings-body .seg-btn:text-is("开")');
  assert.equal(await paintSeq(page), before, 'start and animation settings paint nothing');
  assert.deepEqual(await stored(page, 'ovixms.settings'), { theme: 'auto', font: 'large', start: 'blank', anim: 'on' });

  await page.keyboard.press('Escape');
  await page.click('#btn-newtab');
  await waitPaint(page, seq);
  assert.equal(await page.textContent('.tab.active .tab-title'), '空白页');

  await page.reload();
  await waitPaint(page, 0);
  assert.equal(await page.textContent('.tab.active .tab-title'), '空白页', 'settings survive a reload');
  await openDialog(page, 'settings');
  assert.deepEqual(await activeMarks(page), ['跟随系统', '大', '空白页', '开']);
  await context.close();
});

test('dark theme: applied at start for auto with a dark system preference, tokens on chrome, panels and rows', async () => {
  const { page, context } = await world.open({
    storage: {
      'ovixms.settings': JSON.stringify({ theme: 'auto', font: 'normal', start: 'ntp', anim: 'on' }),
      'ovixms.favorites': JSON.stringify([{ url: `${o}/cors/page.html`, title: 'Fixture Page', ts: 1 }])
    },
    contextOptions: { colorScheme: 'dark' }
  });
  assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true);
  assert.ok(near((await shotPagebox(page)).at(20, 20), [0x1b, 0x1e, 0x24], 4), 'the start page is generated dark');
  await openDialog(page, 'favorites');
  const look = await page.evaluate(() => {
    const cs = (sel) => getComputedStyle(document.querySelector(sel));
    const root = getComputedStyle(document.body);
    return {
      bg: root.getPropertyValue('--bg').trim(),
      ink: root.getPropertyValue('--ink').trim(),
      ink2: root.getPropertyValue('--ink-2').trim(),
      bars: ['#titlebar', '#tabsbar', '#addrbar'].map((s) => cs(s).backgroundColor),
      barBorder: cs('#titlebar').borderBottomColor,
      glass: cs('#menu-panel').backgroundColor,
      glassBorder: cs('#modal-favorites').borderTopColor,
      hairline: root.getPropertyValue('--hairline').trim(),
      row: [cs('.list-row').backgroundColor, cs('.list-row').borderTopColor],
      pagebox: cs('#pagebox').backgroundColor
    };
  });
  assert.deepEqual(look, {
    bg: '#15171c', ink: '#e8eaef', ink2: '#9aa3b2',
    bars: Array(3).fill('rgba(21, 23, 28, 0.68)'),
    barBorder: 'rgba(255, 255, 255, 0.08)',
    glass: 'rgba(30, 33, 41, 0.6)',
    glassBorder: 'rgba(255, 255, 255, 0.12)',
    hairline: 'rgba(148, 163, 184, 0.3)',
    row: ['rgba(255, 255, 255, 0.06)', 'rgba(255, 255, 255, 0.1)'],
    pagebox: 'rgb(27, 30, 36)'
  });
  await context.close();
});

test('page titles with markup are shown as text in the tab strip, the dialogs and the start page', async () => {
  const odd = `${o}/q?x=1&y="2"`;
  const evil = '<b>粗</b><img src=x onerror="window.__pwned=1">';
  const { page, context } = await world.open({
    storage: { 'ovixms.favorites': JSON.stringify([{ url: odd, title: evil, ts: 1 }]) }
  });
  // The engine's glue lives in the render worker when there is one.
  const engine = page.workers()[0] || page;
  await engine.evaluate(() => {
    const glue = self.__ovixwasm;
    const renderBytes = glue.renderBytes;
    glue.renderBytes = (html, w, read, mode) => renderBytes.call(glue, html, w, (bytes) => {
      self.__last = { html, res: JSON.parse(new TextDecoder().decode(bytes.slice())) };
      return read(bytes);
    }, mode);
  });
  await go(page, `${o}/markup.html`);
  assert.equal(await page.textContent('.tab.active .tab-title'), MARKUP_TITLE);
  await page.click('#btn-star');
  await openDialog(page, 'favorites');
  assert.deepEqual((await rows(page, 'favorites-body')).map((r) => r[1]), [MARKUP_TITLE, evil]);
  assert.equal(await page.locator('#favorites-body img, #favorites-body b').count(), 0);
  await page.keyboard.press('Escape');

  await go(page, 'about:start');
  const { html, texts, links } = await engine.evaluate(() => ({
    html: self.__last.html,
    texts: self.__last.res.cmds.filter((c) => c.op === 'text').map((c) => c.t).join(' '),
    links: self.__last.res.links.map((l) => l.href)
  }));
  assert.ok(!html.includes('<b>') && !html.includes('<img'), 'no element from a title reaches the engine');
  const flat = texts.replace(/\s+/g, '');
  assert.ok(flat.includes('<b>粗</b><imgsrc=xonerror="window.__pwned=1">'), 'titles read as written: ' + flat);
  assert.ok(flat.includes('a<b&"c"'), flat);
  // Link targets come with their character references decoded, as a browser reads attributes.
  assert.ok(links.includes(`${o}/q?x=1&y=%222%22`), `the address keeps its "&": ${links}`);
  assert.ok(links.includes(`${o}/markup.html`));
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await context.close();
});
