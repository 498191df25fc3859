// Files in and out of the web edition: bookmarks files of other browsers imported, exported as a
// download and imported again into an empty profile; local pages opened by a typed path, Ctrl+O
// or a drop, never searched for; links from web pages to file: refused.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { startWorld, waitPaint, paintSeq, go } = require('./harness');

const FIXTURES = path.join(__dirname, '..', 'shell', 'fixtures');
const PAGE = path.join(__dirname, 'fixtures', 'page.html');

let world;
let o;
before(async () => {
  world = await startWorld({
    pages: { '/to-file.html': '<html><head><title>To file</title></head><body><p><a href="file:///etc/passwd">local</a></p></body></html>' }
  });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

const favorites = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ovixms.favorites') || '[]'));

async function toastSays(page, text, isErr) {
  await page.waitForFunction(([t, e]) => {
    const el = document.getElementById('toast');
    return el.classList.contains('show') && el.textContent === t && el.classList.contains('err') === e;
  }, [text, !!isErr], { timeout: 5000 });
}

async function importFile(page, file) {
  await page.evaluate(() => document.querySelector('.menu-item[data-act="favorites"]').click());
  await page.setInputFiles('#bookmarks-file', file);
}

test('bookmarks: Chromium and Firefox files import with their folders; export then import into an empty profile', async (t) => {
  const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'ovix-bookmarks-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const { page, context } = await world.open();
  await importFile(page, path.join(FIXTURES, 'bookmarks_chromium.html'));
  await toastSays(page, '已导入 4 个收藏，跳过 2 个非网页地址');
  await importFile(page, path.join(FIXTURES, 'bookmarks_firefox.html'));
  await toastSays(page, '已导入 3 个收藏，跳过 2 个非网页地址');
  await importFile(page, path.join(FIXTURES, 'bookmarks_firefox.html'));
  await toastSays(page, '已导入 0 个收藏，3 个已在收藏中，跳过 2 个非网页地址', true);
  const list = await favorites(page);
  assert.deepEqual(list.map((f) => [f.title, f.folder]), [
    ['Example Domain', ['书签栏']],
    ['新闻 & 评论 <今日>', ['书签栏', '新闻']],
    ['It\'s "quoted"', ['书签栏']],
    ['Example Org', ['其他书签']],
    ['Mozilla > Firefox', undefined],
    ['MDN Web Docs', ['Bookmarks Toolbar']],
    ['中文 标题', ['Other Bookmarks']]
  ]);
  const metas = await page.$$eval('#favorites-body .row-meta', (m) => m.map((x) => x.textContent));
  assert.equal(metas[1], '书签栏 / 新闻 · news.example.cn', 'the folder shows in the list');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#bookmarks-export')]);
  assert.equal(download.suggestedFilename(), 'bookmarks.html');
  const saved = path.join(dir, 'bookmarks.html');
  await download.saveAs(saved);
  const text = fs.readFileSync(saved, 'utf8');
  assert.ok(text.startsWith('<!DOCTYPE NETSCAPE-Bookmark-file-1>\n'), text.slice(0, 80));
  await context.close();

  const fresh = await world.open();
  await importFile(fresh.page, saved);
  await toastSays(fresh.page, '已导入 7 个收藏');
  const back = await favorites(fresh.page);
  const seconds = (l) => l.map((f) => ({ ...f, ts: Math.floor(f.ts / 1000) }));
  assert.deepEqual(seconds(back), seconds(list), 'the same list');
  await fresh.context.close();
});

test('local files: a typed path asks for the file and never searches; Ctrl+O and a drop open one too', async () => {
  const { page, context } = await world.open();
  const searches = world.standin.requests('/search');
  for (const typed of ['/etc/hosts', 'file:///home/someone/page.html']) {
    const chooser = page.waitForEvent('filechooser');
    await page.fill('#addr-input', typed);
    await page.press('#addr-input', 'Enter');
    const fc = await chooser;
    if (typed === '/etc/hosts') {
      const seq = await paintSeq(page);
      await fc.setFiles(PAGE);
      await waitPaint(page, seq);
    } else {
      await fc.setFiles([]); // nothing picked: the page stays
    }
  }
  assert.equal(world.standin.requests('/search'), searches, 'no search for a local path');
  assert.equal(await page.inputValue('#addr-input'), 'file:///page.html');
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Fixture Page');
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('ovixms.history') || '[]')), [], 'local pages stay out of the history');

  // Ctrl+O, with a text file.
  const chooser = page.waitForEvent('filechooser');
  await page.keyboard.press('Control+o');
  const fc = await chooser;
  let seq = await paintSeq(page);
  await fc.setFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('<b>first line</b>\nsecond') });
  seq = await waitPaint(page, seq);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'notes.txt');
  assert.equal(await page.inputValue('#addr-input'), 'file:///notes.txt');

  // A file dropped on the window.
  await page.evaluate(() => {
    const dt = new DataTransfer();
    dt.items.add(new File(['<title>Dropped</title><p>dropped page</p>'], 'dropped.html', { type: 'text/html' }));
    const over = new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true });
    document.getElementById('pagebox').dispatchEvent(over);
    window.__dropTaken = over.defaultPrevented;
    document.getElementById('pagebox').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  seq = await waitPaint(page, seq);
  assert.equal(await page.evaluate(() => window.__dropTaken), true);
  assert.equal(await page.textContent('.tab.active .tab-title'), 'Dropped');

  // A local page's link to another local file asks for that file on the user's click; its own
  // fragments jump within it.
  await page.evaluate(() => {
    const dt = new DataTransfer();
    const body = '<title>Links</title><p><a href="other.html">other file</a></p><p><a href="#end">jump</a></p>' +
      '<div style="min-height:3000px"></div><p id="end">the end</p>';
    dt.items.add(new File([body], 'links.html', { type: 'text/html' }));
    document.getElementById('pagebox').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  seq = await waitPaint(page, seq);
  let choosers = 0;
  const count = () => { choosers++; };
  page.on('filechooser', count);
  const other = page.waitForEvent('filechooser');
  await page.click('.hit[data-href="other.html"]');
  await (await other).setFiles([]);
  await page.click('.hit[data-href="#end"]');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), 'file:///links.html#end');
  await page.waitForFunction(() => document.getElementById('pagebox').scrollTop > 1000, null, { timeout: 5000 }); // at the fragment
  page.off('filechooser', count);
  assert.equal(choosers, 1, 'the fragment asked for no file');

  // Anything else than HTML or text is refused.
  const refused = page.waitForEvent('filechooser');
  await page.keyboard.press('Control+o');
  await (await refused).setFiles({ name: 'a.zip', mimeType: 'application/zip', buffer: Buffer.from([0x50, 0x4b, 3, 4, 0, 0]) });
  await toastSays(page, '只能打开 HTML 或文本文件：a.zip', true);
  await context.close();
});

test('a web page cannot reach file: addresses', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/to-file.html`);
  await page.click('#hitlayer a');
  await toastSays(page, '已拦截此链接：网页不能打开本地文件', true);
  assert.equal(await page.inputValue('#addr-input'), `${o}/to-file.html`);
  await context.close();
});
