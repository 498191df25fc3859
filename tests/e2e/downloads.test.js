// Downloads and saving in the web edition: a file the browser does not show lands whole under
// its name, a link's own download name is made safe, a cancelled download leaves nothing, and
// Ctrl+S saves the page's bytes exactly as they were received.
'use strict';
const fs = require('fs');
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, waitIdle } = require('./harness');

const LARGE = 70 << 20;
const ARCHIVE = Buffer.from(Array.from({ length: 300 * 1024 }, (_, i) => (i * 7919) % 256));
const GBK_PAGE = Buffer.concat([
  Buffer.from('<html><head><title>GBK page</title></head><body><p>'),
  Buffer.from([0xd6, 0xd0, 0xce, 0xc4]), // 中文
  Buffer.from('</p><p><a href="/cors/data.bin" download="../secret/.report.bin">get it</a></p></body></html>')
]);

let world;
before(async () => {
  world = await startWorld({
    pages: {
      '/cors/archive.zip': { type: 'application/zip', body: ARCHIVE },
      '/cors/data.bin': { type: 'application/octet-stream', body: ARCHIVE.subarray(0, 1000) },
      '/cors/gbk.html': { type: 'text/html; charset=GBK', body: GBK_PAGE },
      // Too large for the page's memory: 70 MB, announced.
      '/cors/large.iso': (req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': LARGE, 'Access-Control-Allow-Origin': '*' });
        const chunk = Buffer.alloc(1 << 20, 0x4c);
        let sent = 0;
        const more = () => {
          while (sent < LARGE && !res.destroyed) {
            sent += chunk.length;
            if (!res.write(chunk)) return res.once('drain', more);
          }
          return res.end();
        };
        more();
      },
      // Announces a megabyte, sends a little and then nothing more.
      '/cors/stalls.bin': (req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': 1 << 20, 'Access-Control-Allow-Origin': '*' });
        res.write(Buffer.alloc(4096, 1));
      }
    }
  });
});
after(() => world && world.close());

const tabTitle = (page) => page.$eval('.tab.active', (t) => t.textContent.replace('×', '').trim());

async function landed(download) {
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

test('a file the browser does not show downloads whole, and its error page offers "下载" first', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  const arriving = page.waitForEvent('download');
  await go(page, o + '/cors/archive.zip');
  const got = await landed(await arriving);
  assert.equal(got.name, 'archive.zip');
  assert.ok(got.bytes.equals(ARCHIVE), 'the bytes on disk are the bytes sent');
  assert.equal(await tabTitle(page), '无法显示此内容');

  // The page's first button downloads it again.
  const buttons = await page.$$eval('.hit', (els) => els.map((e) => e.dataset.href));
  assert.ok(buttons[0].startsWith('action:download?url='), JSON.stringify(buttons));
  const again = page.waitForEvent('download');
  await page.click('.hit[data-href^="action:download"]', { position: { x: 5, y: 5 } });
  assert.ok((await landed(await again)).bytes.equals(ARCHIVE));

  // Ctrl+J lists both as finished.
  await page.keyboard.press('Control+j');
  await page.waitForSelector('#modal-downloads:not([hidden])');
  const rows = await page.$$eval('#downloads-body .dl-row', (els) => els.map((e) => [e.dataset.state, e.querySelector('.dl-name').textContent]));
  assert.deepEqual(rows, [['done', 'archive.zip'], ['done', 'archive.zip']]);
  await context.close();
});

test('Ctrl+S saves the bytes as received, and a download link keeps a safe form of its name', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  await go(page, o + '/cors/gbk.html');
  await waitIdle(page);
  const saving = page.waitForEvent('download');
  await page.keyboard.press('Control+s');
  const saved = await landed(await saving);
  assert.equal(saved.name, 'gbk.html');
  assert.ok(saved.bytes.equals(GBK_PAGE), 'the page is saved in its own charset, byte for byte');

  const linked = page.waitForEvent('download');
  await page.click('.hit[data-href="/cors/data.bin"]');
  const got = await landed(await linked);
  assert.equal(got.name, '_secret_.report.bin');
  assert.ok(got.bytes.equals(ARCHIVE.subarray(0, 1000)));
  assert.equal(await tabTitle(page), 'GBK page', 'the page stays');
  await context.close();
});

test('a body too large for the page\'s memory is fetched by the browser itself as an attachment', async () => {
  const { page, context } = await world.open();
  const arriving = page.waitForEvent('download');
  await go(page, world.standin.origin + '/cors/large.iso');
  const download = await arriving;
  assert.equal(download.suggestedFilename(), 'large.iso');
  assert.match(download.url(), /\/download\?u=/);
  assert.equal(fs.statSync(await download.path()).size, LARGE);
  await context.close();
});

test('a cancelled download leaves nothing', async () => {
  const { page, context } = await world.open();
  const o = world.standin.origin;
  let handed = 0;
  page.on('download', () => { handed++; });
  await go(page, o + '/cors/stalls.bin');
  await page.keyboard.press('Control+j');
  await page.waitForSelector('#downloads-body .dl-row[data-state="active"] .dl-cancel');
  await page.waitForFunction(() => /4 KB/.test(document.querySelector('#downloads-body .dl-info').textContent));
  await page.click('#downloads-body .dl-cancel');
  await page.waitForSelector('#downloads-body .dl-row[data-state="cancelled"]');
  assert.equal(handed, 0, 'nothing reached the browser\'s downloads');
  assert.equal(await page.$('#downloads-body .dl-cancel'), null);
  await context.close();
});
