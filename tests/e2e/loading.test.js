// Loading what the network answers: declared encodings on the direct and the proxied path, the
// proxy's reasons, responses that are not HTML, bodies over the size limit, stopping a load,
// typed text kept while a load finishes, a large page that leaves the shell usable, and entries
// that gave up their HTML being fetched again.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitPaint, paintSeq, go } = require('./harness');
const { solidPng } = require('./standin');

const GBK = { '你好': [0xc4, 0xe3, 0xba, 0xc3], '中文': [0xd6, 0xd0, 0xce, 0xc4] };
const BIG5_ZHONGWEN = [0xa4, 0xa4, 0xa4, 0xe5]; // 中文
const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === 'string' ? Buffer.from(p, 'latin1') : Buffer.from(p))));
const gbkPage = (meta) => bytes(`<html><head>${meta}<title>`, GBK['你好'], GBK['中文'], '</title></head><body><p>', GBK['中文'], '</p></body></html>');
const MB = 1024 * 1024;

// A body that arrives slowly: a first part at once, the rest after `ms` (or never).
function slowPage(ms, title) {
  return (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Access-Control-Allow-Origin': '*' });
    res.write(`<html><head><title>${title}</title></head><body>`);
    if (ms === Infinity) return;
    setTimeout(() => res.end('<p>done</p></body></html>'), ms);
  };
}

// A body over the size limit, streamed without a declared length.
function hugeStream(req, res) {
  res.writeHead(200, { 'Content-Type': 'text/html', 'Access-Control-Allow-Origin': '*' });
  const chunk = Buffer.alloc(MB, 0x61);
  let sent = 0;
  const more = () => {
    while (sent < 30 && !res.destroyed) {
      sent++;
      if (!res.write(chunk)) { res.once('drain', more); return; }
    }
    res.end();
  };
  more();
}

function bigPage(links) {
  let h = '<html><head><title>Big</title></head><body>';
  for (let i = 0; i < links; i++) h += `<p>paragraph ${i} with some words to lay out <a href="/cors/second.html#${i}">link ${i}</a></p>`;
  return h + '</body></html>';
}

const commentPage = (name, mb) => `<html><head><title>${name}</title></head><body><p>${name}</p><!--${'x'.repeat(mb * MB)}--></body></html>`;

// The render worker as served, but a page holding HANG_MARK is never done rendering, as a page
// the engine takes very long over would be. Counts the fetches of the engine module.
const HANG_MARK = 'ovix-test-render-hangs';
function hangingWorker() {
  const wasm = { fetched: 0 };
  const route = async (page) => {
    await page.route('**/render_worker.js', async (r) => {
      const res = await r.fetch();
      const hook = `\n{ const real = self.onmessage; self.onmessage = (e) => { const m = e.data || {};
        if (m.type === 'render' && String(m.html).includes('${HANG_MARK}')) for (;;) {} real(e); }; }\n`;
      await r.fulfill({ response: res, body: (await res.text()) + hook });
    });
    await page.route('**/ovixbrowser.wasm', (r) => { wasm.fetched++; r.continue(); });
  };
  return { route, wasm };
}

let world;
before(async () => {
  const pages = {
    '/cors/gbk-header.html': { type: 'text/html; charset=GBK', body: gbkPage('') },
    '/plain/gbk-header.html': { type: 'text/html; charset=GBK', body: gbkPage('') },
    '/cors/gbk-meta.html': { type: 'text/html', body: gbkPage('<meta charset="gbk">') },
    '/plain/gbk-meta.html': { type: 'text/html', body: gbkPage('<meta charset="gbk">') },
    '/cors/big5.html': { type: 'text/html; charset=big5', body: bytes('<title>', BIG5_ZHONGWEN, '</title>') },
    '/cors/pic.png': { type: 'image/png', body: solidPng(40, 30, [0, 128, 255]) },
    '/cors/doc.pdf': { type: 'application/pdf', body: '%PDF-1.4\n' },
    '/cors/blob.bin': { type: 'application/octet-stream', body: Buffer.from([1, 2, 0, 3]) },
    '/cors/untyped': { body: Buffer.from([0x41, 0, 0x42]) },
    '/cors/notes.txt': { type: 'text/plain; charset=utf-8', body: 'line <one>\nline two' },
    '/cors/huge': hugeStream,
    '/cors/slow': slowPage(1500, 'Slow'),
    '/cors/hang.html': `<html><head><title>Hang</title></head><body><p>${HANG_MARK}</p></body></html>`,
    '/cors/stuck': slowPage(Infinity, 'Stuck'),
    '/cors/big.html': bigPage(12000),
  };
  // Three of these overrun the shell's 32 MB of history HTML.
  for (const n of ['A', 'B', 'C']) pages[`/cors/comment-${n}.html`] = commentPage(n, 11);
  world = await startWorld({ pages });
});
after(async () => { await world.close(); });

// Records, inside the engine's scope (the render worker when there is one), the HTML of each render.
async function recordRenders(page) {
  const engine = page.workers()[0] || page;
  await engine.evaluate(() => {
    const glue = self.__ovixwasm;
    const renderBytes = glue.renderBytes;
    self.__htmls = [];
    glue.renderBytes = (html, w, read) => { self.__htmls.push(html); return renderBytes.call(glue, html, w, read); };
  });
  return () => engine.evaluate(() => self.__htmls[self.__htmls.length - 1] || '');
}

// The text of a rendered page, without its markup (messages keep some tokens in runs of their own).
const textOf = (html) => html.replace(/<[^>]*>/g, '');
const tabTitle = (page) => page.textContent('.tab.active .tab-title');
const status = (page) => page.textContent('#page-status');

test('declared encodings decode pages on the direct and the proxied path', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  // The direct path first: once a page of the origin came through the proxy, the rest of them do.
  for (const path of ['/cors/gbk-header.html', '/cors/gbk-meta.html', '/plain/gbk-header.html', '/plain/gbk-meta.html']) {
    await go(page, o + path);
    assert.equal(await tabTitle(page), '你好中文', path);
    const viaProxy = world.standin.log.filter((e) => e.target === o + path).length > 0;
    assert.equal(viaProxy, path.startsWith('/plain/'), `${path} through the proxy`);
  }
  await go(page, o + '/cors/big5.html');
  assert.equal(await tabTitle(page), '中文');
  await context.close();
});

test('the proxy\'s reason for an unreachable page is on the error page', async () => {
  const { page, context } = await world.open();
  const last = await recordRenders(page);
  await go(page, 'http://127.0.0.1:1/');
  assert.equal(await tabTitle(page), '无法打开页面');
  assert.ok(textOf(await last()).includes('HTTP 502：无法连接到 127.0.0.1:1（连接被拒绝）'), await last());
  await context.close();
});

test('images, plain text and other types get their own pages; oversized bodies stop early', async () => {
  const { page, context } = await world.open();
  const last = await recordRenders(page);
  const o = world.standin.origin;

  await go(page, o + '/cors/pic.png');
  assert.match(await last(), new RegExp(`<img src="${o}/cors/pic\\.png" style="width:40px;height:30px">`));
  assert.equal(await tabTitle(page), 'pic.png (40×30)');

  await go(page, o + '/cors/notes.txt');
  assert.ok((await last()).includes('<pre>\nline &lt;one&gt;\nline two</pre>'), await last());

  for (const [path, type] of [['/cors/doc.pdf', 'application/pdf'], ['/cors/blob.bin', 'application/octet-stream'], ['/cors/untyped', 'application/octet-stream']]) {
    await go(page, o + path);
    assert.equal(await tabTitle(page), '无法显示此内容', path);
    const html = await last();
    assert.ok(html.includes(type) && html.includes('在系统浏览器中打开'), html);
  }

  const started = Date.now();
  await go(page, o + '/cors/huge');
  assert.equal(await tabTitle(page), '页面过大');
  assert.ok(textOf(await last()).includes('页面过大（超过 20 MB）'), await last());
  assert.ok(Date.now() - started < 20000);
  await context.close();
});

test('stop, by the button or Escape, keeps the previous page and says so', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  await go(page, o + '/cors/second.html');
  for (const how of ['button', 'escape']) {
    const seq = await paintSeq(page);
    await page.fill('#addr-input', o + '/cors/stuck');
    await page.press('#addr-input', 'Enter');
    await page.waitForSelector('#btn-reload.stop');
    assert.equal(await page.getAttribute('#btn-reload', 'title'), '停止');
    if (how === 'button') await page.click('#btn-reload');
    else await page.keyboard.press('Escape');
    await page.waitForSelector('#btn-reload:not(.stop)');
    assert.equal(await status(page), '已停止', how);
    assert.equal(await page.getAttribute('#btn-reload', 'title'), '刷新');
    assert.equal(await tabTitle(page), 'Second Page', how);
    assert.equal(await page.inputValue('#addr-input'), o + '/cors/second.html', how);
    assert.equal(await page.$('.tab .spinner'), null);
    assert.equal(await paintSeq(page), seq, 'nothing new painted');
  }
  // Nothing was added: back leads to the start page.
  await page.click('#btn-back');
  await page.waitForFunction(() => document.getElementById('addr-input').value === 'about:start');
  await context.close();
});

test('text typed while a page loads survives its arrival', async () => {
  const { page, context } = await world.open();
  const seq = await paintSeq(page);
  await page.fill('#addr-input', world.standin.origin + '/cors/slow');
  await page.press('#addr-input', 'Enter');
  await page.waitForTimeout(200);
  await page.type('#addr-input', ' more', { delay: 10 });
  await page.fill('#addr-input', 'typing here');
  await waitPaint(page, seq);
  assert.equal(await tabTitle(page), 'Slow');
  assert.equal(await page.inputValue('#addr-input'), 'typing here');
  await context.close();
});

test('a large page loads while the menu stays usable; its links are not all elements at once', async () => {
  const { page, context } = await world.open();
  const seq = await paintSeq(page);
  await page.fill('#addr-input', world.standin.origin + '/cors/big.html');
  await page.press('#addr-input', 'Enter');
  await page.click('#btn-menu');
  const menuOpenedBeforePaint = await page.evaluate(() => !document.getElementById('menu-panel').hidden);
  const paintedWhenMenuOpened = await paintSeq(page);
  assert.ok(menuOpenedBeforePaint);
  assert.equal(paintedWhenMenuOpened, seq, 'the menu answered before the page was painted');
  await page.keyboard.press('Escape');
  await waitPaint(page, seq);
  const hits = await page.$$eval('.hit', (els) => els.length);
  assert.ok(hits > 0 && hits < 1000, `${hits} link elements`);
  // Far down the page the links there have their elements.
  await page.evaluate(() => { document.getElementById('pagebox').scrollTop = 200000; });
  await page.waitForFunction(() => {
    const top = document.getElementById('hitlayer').getBoundingClientRect().top;
    return Array.from(document.querySelectorAll('.hit')).some((h) => h.getBoundingClientRect().top - top > 199000);
  });
  await context.close();
});

test('an entry whose HTML was given up is fetched again when revisited', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  // Pages this large take a while in the module: wait longer than go() does.
  const next = async (act) => {
    const seq = await paintSeq(page);
    await act();
    await page.waitForFunction((n) => +(document.getElementById('view').dataset.paintSeq || 0) > n, seq, { timeout: 60000 });
  };
  for (const n of ['A', 'B', 'C']) {
    await next(async () => {
      await page.fill('#addr-input', `${o}/cors/comment-${n}.html`);
      await page.press('#addr-input', 'Enter');
    });
  }
  const fetchesOf = (n) => world.standin.log.filter((e) => e.path === `/cors/comment-${n}.html`).length;
  assert.equal(fetchesOf('A'), 1);
  await next(() => page.click('#btn-back'));
  assert.equal(fetchesOf('B'), 1, 'the neighbour kept its HTML');
  await next(() => page.click('#btn-back'));
  assert.equal(fetchesOf('A'), 2, 'the farthest entry is fetched again');
  assert.equal(await tabTitle(page), 'A');
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/comment-A.html`);
  await context.close();
});

test('a render superseded by a newer page, or running past the limit, is given up with its worker', async () => {
  const o = world.standin.origin;
  const hang = hangingWorker();
  const { page, context } = await world.open({ route: hang.route, config: { renderLimit: '2' } });
  const renders = () => page.$eval('#view', (v) => +(v.dataset.renders || 0));
  const started = await renders();
  await page.fill('#addr-input', `${o}/cors/hang.html`);
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction((n) => +(document.getElementById('view').dataset.renders || 0) > n, started);
  await go(page, `${o}/cors/second.html`);
  assert.equal(await tabTitle(page), 'Second Page');
  assert.equal(await page.isVisible('#page-status'), false);

  await page.fill('#addr-input', `${o}/cors/hang.html`);
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction(() => document.getElementById('page-status').textContent.startsWith('渲染失败'));
  assert.equal(await status(page), '渲染失败：页面排版超过 2 秒，已放弃');
  await go(page, `${o}/cors/notes.txt`);
  assert.equal(await tabTitle(page), 'notes.txt');
  assert.equal(hang.wasm.fetched, 1, 'the module is fetched and compiled once for every worker');
  await context.close();
});
