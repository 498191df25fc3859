// Printing in the web edition: Ctrl+P and the menu's "打印…" lay the page out again at paper
// width into the print-only container, page by page, with no text line cut at a page edge; under
// print media only those pages show, and the PDF the browser makes of them holds the page's text.
'use strict';
const zlib = require('zlib');
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, waitIdle } = require('./harness');
const { pdfShows } = require('../tools/pdf_text');

// A 24 x 24 PNG of one colour.
function solidPng(rgb) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (kind, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(kind, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const ihdr = Buffer.from([0, 0, 0, 24, 0, 0, 0, 24, 8, 2, 0, 0, 0]);
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: 24 }, () => rgb).flat())]);
  const idat = zlib.deflateSync(Buffer.concat(Array.from({ length: 24 }, () => row)));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', idat), chunk('IEND', Buffer.alloc(0))]);
}

// A block just short of the first page's end, so the large line after it would cross the cut;
// then a long run of ordinary lines over the next pages.
const LINES = Array.from({ length: 60 }, (_, k) => `<p style="margin:0;font-size:18px;line-height:23px">Ordinary line ${k + 1}</p>`).join('');
const PAGE = '<html><head><title>Print me</title></head><body style="margin:0">' +
  '<div style="height:985px;background:#cfe3ff">Top block words</div>' +
  '<p style="margin:0;font-size:40px;line-height:48px">Crossing line</p>' +
  '<p style="margin:0"><img src="/cors/green.png" width="24" height="24"></p>' +
  LINES + '<div style="height:300px"></div><p style="margin:0">End words</p></body></html>';

let world;
before(async () => {
  world = await startWorld({
    pages: {
      '/cors/print.html': PAGE,
      '/cors/second.html': '<title>Second</title><p>Second page words</p>',
      '/cors/green.png': { type: 'image/png', body: solidPng([0, 160, 0]) }
    }
  });
});
after(() => world && world.close());

// The print container's pages: for each, its text runs and whether each lies wholly inside it,
// and whether its images have loaded.
function printedPages(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#print-view .print-page'), (sheet) => {
    const box = sheet.getBoundingClientRect();
    const runs = Array.from(sheet.querySelectorAll('.print-text'), (span) => {
      // The glyphs' box: the text's own, not the span's (which stands on the baseline).
      const range = document.createRange();
      range.selectNodeContents(span);
      const r = range.getBoundingClientRect();
      return { text: span.textContent, inside: r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5, top: r.top - box.top, bottom: r.bottom - box.top };
    });
    const imgs = Array.from(sheet.querySelectorAll('img'), (i) => ({ loaded: i.complete && i.naturalWidth > 0 }));
    return { runs, imgs };
  }));
}

test('Ctrl+P prints the page in pages of its own, no line cut, no chrome, its text in the PDF', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/cors/print.html');
  await waitIdle(page);
  await page.evaluate(() => { window.__printed = 0; window.print = () => { window.__printed++; }; });
  const shownWidth = await page.$eval('#viewclip', (e) => e.style.width);

  await page.keyboard.press('Control+p');
  await page.waitForFunction(() => window.__printed === 1, null, { timeout: 20000 });
  // What the screen shows is untouched.
  assert.equal(await page.$eval('#viewclip', (e) => e.style.width), shownWidth);

  // Under print media only the pages show.
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() => Array.from(document.body.children)
    .filter((e) => e.id !== 'print-view' && e.getClientRects().length > 0).map((e) => e.id || e.className || e.tagName));
  assert.deepEqual(shown, []);
  assert.equal(await page.$eval('#print-view', (e) => getComputedStyle(e).display), 'block');

  // Page 1 holds the block; the large line moves to page 2 instead of being cut; the run of
  // ordinary lines fills page 2 and reaches page 3, which ends with the last words. Measured
  // under print media: on screen the container has no boxes.
  const pages = await printedPages(page);
  assert.equal(pages.length, 3);
  const where = (text) => pages.findIndex((p) => p.runs.some((r) => r.text.includes(text)));
  assert.equal(where('Top block words'), 0);
  assert.equal(where('Crossing line'), 1);
  assert.equal(where('End words'), 2);
  for (let k = 1; k <= 60; k++) assert.ok(where('Ordinary line ' + k + '') >= 1, 'line ' + k);
  for (const [p, sheet] of pages.entries()) {
    for (const r of sheet.runs) assert.ok(r.inside, `"${r.text}" cut at the edge of page ${p + 1}: ${r.top}..${r.bottom}`);
  }
  // The image was in before printing began.
  assert.deepEqual(pages[1].imgs, [{ loaded: true }]);

  const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true, printBackground: true });
  const sheets = (pdf.toString('latin1').match(/\/Type\s*\/Page\b/g) || []).length;
  assert.equal(sheets, 3);
  for (const words of ['Top block words', 'Crossing line', 'Ordinary line 37', 'End words']) {
    assert.ok(pdfShows(pdf, words), words + ' in the PDF');
  }
  assert.ok(!pdfShows(pdf, 'Print me'), 'no chrome (the tab\'s title) in the PDF');

  // On screen the container stays out of sight.
  await page.emulateMedia({ media: 'screen' });
  assert.equal(await page.$eval('#print-view', (e) => getComputedStyle(e).display), 'none');

  // The menu's item prints too.
  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="print"]');
  await page.waitForFunction(() => window.__printed === 2, null, { timeout: 20000 });
  await context.close();
});

test('the browser\'s own print command prints the page on screen, not an earlier one', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/cors/print.html');
  await waitIdle(page);
  await page.evaluate(() => { window.__printed = 0; window.print = () => { window.__printed++; }; });
  await page.keyboard.press('Control+p');
  await page.waitForFunction(() => window.__printed === 1, null, { timeout: 20000 });

  // Another page, then the browser's menu: no time to lay it out for paper, so the pages come
  // from what the screen shows, scaled to the paper.
  await go(page, world.standin.origin + '/cors/second.html');
  await waitIdle(page);
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  await page.emulateMedia({ media: 'print' });
  const texts = await page.$$eval('#print-view .print-text', (spans) => spans.map((s) => s.textContent).join(' '));
  assert.match(texts, /Second page words/);
  assert.doesNotMatch(texts, /Top block words/);
  const sheet = await page.$eval('#print-view .print-page', (e) => {
    const r = e.getBoundingClientRect();
    const clip = e.querySelector('.print-clip').getBoundingClientRect();
    return { width: r.width, clipWidth: clip.width };
  });
  assert.ok(sheet.clipWidth <= sheet.width + 0.5, `the page fits the paper: ${sheet.clipWidth} in ${sheet.width}`);
  await context.close();
});
