// The shell as the desktop program runs it, with a stand-in for the program's command channel
// that renders through the engine module and records every command: renders name their tab and
// carry rising numbers, a render the program dropped for a newer one shows no error, and a
// closed tab's renders are cancelled.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, routeRenderPosts } = require('./harness');

const GBK_PAGE = Buffer.concat([
  Buffer.from('<title>GBK</title><p>'), Buffer.from([0xd6, 0xd0, 0xce, 0xc4]),
  Buffer.from('</p><p><a href="/archive.zip" download="my.zip">get</a></p>')
]);

let world;
before(async () => {
  world = await startWorld({
    pages: {
      '/a.html': '<title>Page A</title><p>first page</p>',
      '/b.html': '<title>Page B</title><p>second page</p>',
      '/c.html': '<title>Page C</title><p>third page</p>',
      '/gbk.html': { type: 'text/html; charset=GBK', body: GBK_PAGE },
      '/archive.zip': { type: 'application/zip', body: Buffer.from('PK\x03\x04 not shown') }
    }
  });
});
after(() => world && world.close());

// The channel: renders with the module in the page and answers with an address to fetch the
// packed document from (the document itself while window.__inline is set); window.__dropNext renders
// are refused with "superseded"; every call is in window.__calls.
async function desktopChannel(page) {
  await routeRenderPosts(page);
  await page.addInitScript(() => {
    window.__calls = [];
    window.__dropNext = 0;
    window.__statusSeen = [];
    let glue = null;
    const loadGlue = () => glue || (glue = new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = 'wasm_glue.js';
      s.onload = resolve;
      s.onerror = reject;
      document.head.appendChild(s);
    }).then(() => window.__ovixwasm.init('ovixbrowser.wasm')));
    window.__OVIX_CHANNEL__ = {
      invoke: async (cmd, args) => {
        const seen = Object.assign({}, args);
        delete seen.html;
        window.__calls.push({ cmd: cmd, args: seen });
        if (cmd === 'ovixSR_window_is_maximized') return 'false';
        // The program's own dialogs: what the user picked (null: cancelled).
        if (cmd === 'ovixSR_file_open') return window.__picked === undefined ? null : window.__picked;
        if (cmd === 'ovixSR_bookmarks_export') return window.__savedAt === undefined ? null : window.__savedAt;
        if (cmd !== 'ovixSR_page_render') return null;
        if (window.__dropNext > 0) { window.__dropNext--; throw 'superseded'; }
        await loadGlue();
        const text = window.__ovixwasm.renderBytes(args.html, args.w, (b) => new TextDecoder().decode(b));
        // Asked for an address to fetch the document from, unless this channel answers inline.
        if (args.fetch !== true || window.__inline) return text;
        // Packed as the program packs it: the length, then one LZ4 block (of literals only here).
        const bytes = new TextEncoder().encode(text);
        const n = bytes.length;
        const head = [n & 255, (n >> 8) & 255, (n >> 16) & 255, n >>> 24, Math.min(n, 15) << 4];
        for (let r = n - 15; r >= 0; r -= 255) head.push(Math.min(r, 255));
        return URL.createObjectURL(new Blob([new Uint8Array(head), bytes], { type: 'application/x-ovix-packed' }));
      }
    };
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('page-status');
      const toast = document.getElementById('toast');
      new MutationObserver(() => window.__statusSeen.push(status.textContent + '|' + toast.textContent))
        .observe(document.body, { subtree: true, childList: true, characterData: true });
    });
  });
}

const calls = (page, cmd) => page.evaluate((c) => window.__calls.filter((x) => x.cmd === c).map((x) => x.args), cmd);

test('renders name their tab with rising numbers, and closing a tab cancels its renders', async () => {
  const { context, page } = await world.open({ route: desktopChannel });
  try {
    await go(page, world.standin.origin + '/a.html');
    await page.click('#btn-newtab');
    await go(page, world.standin.origin + '/b.html');
    const renders = await calls(page, 'ovixSR_page_render');
    assert.ok(renders.length >= 3, JSON.stringify(renders));
    for (const r of renders) assert.equal(typeof r.tab, 'number', JSON.stringify(r));
    const seqs = renders.map((r) => r.seq);
    assert.deepEqual(seqs, [...seqs].sort((x, y) => x - y), 'numbers rise');
    assert.equal(new Set(seqs).size, seqs.length, 'numbers differ');
    const first = renders[0].tab, last = renders[renders.length - 1].tab;
    assert.notEqual(first, last, 'the new tab renders under its own id');
    assert.deepEqual(await calls(page, 'ovixSR_page_render_cancel'), []);

    await page.click('.tab.active .tab-close');
    await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'ovixSR_page_render_cancel'));
    assert.deepEqual(await calls(page, 'ovixSR_page_render_cancel'), [{ tab: last }]);
  } finally {
    await context.close();
  }
});

test('a render the program dropped for a newer one shows no failure, and the newer one paints', async () => {
  const { context, page } = await world.open({ route: desktopChannel });
  try {
    await go(page, world.standin.origin + '/a.html');
    await page.evaluate(() => { window.__dropNext = 1; });
    await page.fill('#addr-input', world.standin.origin + '/b.html');
    await page.press('#addr-input', 'Enter');
    await page.waitForFunction(() => window.__dropNext === 0);
    await go(page, world.standin.origin + '/c.html');
    assert.equal(await page.textContent('.tab.active .tab-title'), 'Page C');
    // A channel that answers with the document itself is read as well.
    await page.evaluate(() => { window.__inline = true; });
    await go(page, world.standin.origin + '/a.html');
    assert.equal(await page.textContent('.tab.active .tab-title'), 'Page A');
    const seen = await page.evaluate(() => window.__statusSeen);
    assert.ok(!seen.some((s) => /失败|superseded/.test(s)), JSON.stringify(seen));
  } finally {
    await context.close();
  }
});

test('local files and exported bookmarks go through the program\'s own dialogs', async () => {
  const { context, page } = await world.open({ route: desktopChannel });
  let choosers = 0;
  page.on('filechooser', () => { choosers++; });
  try {
    const seq = +(await page.evaluate(() => document.getElementById('view').dataset.paintSeq || 0));
    await page.fill('#addr-input', '/home/someone/报告 1.html');
    await page.press('#addr-input', 'Enter');
    await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'ovixSR_file_open'));
    assert.deepEqual(await calls(page, 'ovixSR_file_open'), [{ path: '/home/someone/报告 1.html' }], 'the dialog starts at the typed path');
    assert.equal(await page.inputValue('#addr-input'), 'about:start', 'cancelled: the page stays');

    await page.evaluate(() => {
      const html = '<title>Picked</title><p>picked page</p>';
      const data = btoa(String.fromCharCode(...new TextEncoder().encode(html)));
      window.__picked = JSON.stringify({ url: 'file:///home/someone/picked.html', name: 'picked.html', data: data });
    });
    await page.keyboard.press('Control+o');
    await page.waitForFunction((n) => +(document.getElementById('view').dataset.paintSeq || 0) > n, seq);
    await page.waitForFunction(() => document.querySelector('.tab.active .tab-title').textContent === 'Picked');
    assert.equal(await page.inputValue('#addr-input'), 'file:///home/someone/picked.html');
    assert.deepEqual((await calls(page, 'ovixSR_file_open')).slice(1), [{ path: '' }]);
    assert.equal(choosers, 0, 'no file picker of the page');

    await go(page, world.standin.origin + '/a.html');
    await page.click('#btn-star');
    await page.evaluate(() => { window.__savedAt = '/home/someone/下载/bookmarks.html'; });
    await page.evaluate(() => document.querySelector('.menu-item[data-act="favorites"]').click());
    await page.click('#bookmarks-export');
    await page.waitForFunction(() => document.getElementById('toast').textContent === '已导出 1 个收藏到 /home/someone/下载/bookmarks.html');
    const exported = await page.evaluate(() => window.__calls.filter((c) => c.cmd === 'ovixSR_bookmarks_export').map((c) => c.args));
    assert.equal(exported.length, 1);
    assert.equal(exported[0].name, 'bookmarks.html');
    assert.match(exported[0].text, /^<!DOCTYPE NETSCAPE-Bookmark-file-1>\n[\s\S]*<DT><A HREF="http:\/\/127\.0\.0\.1:\d+\/a\.html" ADD_DATE="\d+">Page A<\/A>\n/);
  } finally {
    await context.close();
  }
});

test('downloads go to the program, and Ctrl+S hands it the page\'s bytes as received', async () => {
  const { context, page } = await world.open({ route: desktopChannel });
  try {
    const o = world.standin.origin;
    await go(page, o + '/gbk.html');
    await page.keyboard.press('Control+s');
    await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'ovixSR_save_file'));
    const [saved] = await calls(page, 'ovixSR_save_file');
    assert.equal(saved.name, 'gbk.html');
    assert.ok(Buffer.from(saved.data, 'base64').equals(GBK_PAGE), 'the bytes as received, in their charset');

    await page.click('.hit[data-href="/archive.zip"]');
    await go(page, o + '/archive.zip');
    await page.waitForFunction(() => window.__calls.filter((c) => c.cmd === 'ovixSR_download_start').length === 2);
    assert.deepEqual(await calls(page, 'ovixSR_download_start'), [
      { url: o + '/archive.zip', name: 'my.zip' },
      { url: o + '/archive.zip', name: '' }
    ]);
  } finally {
    await context.close();
  }
});
