// Text drawn within the room the engine gave it, and the font setting and page zoom re-flowing the
// page instead of enlarging glyphs in place.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, waitPaint, paintSeq, shotPagebox } = require('./harness');

// Bold capitals run far wider than the engine's estimate; the link is underlined.
const BOLD_LINE = '<html><head><title>bold</title></head><body>' +
  '<p style="font-weight:bold"><a href="/x" style="color:#ff0000;font-size:40px">WWWW</a>' +
  '<span style="color:#0000ff;font-size:40px">MMMM</span><span style="color:#ff0000;font-size:40px">WM%W</span>' +
  '</p></body></html>';

// Bold words of alternating colours, enough for several lines.
const WORDS = '<html><head><title>words</title></head><body><p style="font-weight:bold">' +
  Array.from({ length: 200 }, (_, i) => `<span style="color:${i % 2 ? '#0000ff' : '#ff0000'}">abcde </span>`).join('') +
  '</p><p><a href="/next">next page</a></p></body></html>';

const PAGES = { '/cors/bold.html': BOLD_LINE, '/cors/words.html': WORDS };

let world, o;
before(async () => { world = await startWorld({ pages: PAGES }); o = world.standin.origin; });
after(async () => { await world.close(); });

const isRed = ([r, g, b]) => r > 150 && g < 110 && b < 110;
const isBlue = ([r, g, b]) => b > 150 && r < 110 && g < 110;

// Per row band of ink (a text line with its underline), the columns holding red and blue ink.
function inkLines(shot, height = shot.height) {
  const lines = [];
  let cur = null;
  for (let y = 0; y < height; y++) {
    const red = [], blue = [];
    for (let x = 0; x < shot.width; x++) {
      const px = shot.at(x, y);
      if (isRed(px)) red.push(x);
      else if (isBlue(px)) blue.push(x);
    }
    if (!red.length && !blue.length) { cur = null; continue; }
    if (!cur) lines.push((cur = { top: y, red: new Set(), blue: new Set() }));
    red.forEach((x) => cur.red.add(x));
    blue.forEach((x) => cur.blue.add(x));
  }
  return lines;
}

// Columns where runs of different colours overlap, over all lines.
function overlaps(lines) {
  let n = 0;
  for (const l of lines) for (const x of l.red) if (l.blue.has(x)) n++;
  return n;
}

async function setFont(page, label) {
  const seq = await paintSeq(page);
  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="settings"]');
  await page.click(`#settings-body .seg-btn:text-is("${label}")`);
  await waitPaint(page, seq);
  await page.keyboard.press('Escape');
}

async function press(page, keys) {
  const seq = await paintSeq(page);
  await page.keyboard.press(keys);
  return waitPaint(page, seq);
}

const badge = (page) => page.evaluate(() => {
  const b = document.getElementById('zoom-badge');
  return b.hidden ? '' : b.textContent;
});
const hitBox = (page) => page.evaluate(() => {
  const h = document.querySelector('#hitlayer .hit');
  const left = h.getBoundingClientRect().left - document.getElementById('hitlayer').getBoundingClientRect().left;
  return { w: h.offsetWidth, h: h.offsetHeight, left: Math.round(left) };
});
const widths = (page) => page.evaluate(() => {
  const box = document.getElementById('pagebox');
  return { client: box.clientWidth, scroll: box.scrollWidth, clip: document.getElementById('viewclip').offsetWidth };
});

test('adjacent runs of a bold line never overlap, underline included', async () => {
  const { page, context } = await world.open({ viewport: { width: 900, height: 600 } });
  await go(page, `${o}/cors/bold.html`);
  // The glyphs, then the link's underline a few rows below them.
  const [glyphs, underline] = inkLines(await shotPagebox(page), 200);
  assert.ok(underline && underline.red.size > 0 && underline.blue.size === 0, 'the link is underlined');
  const line = { red: new Set([...glyphs.red, ...underline.red]), blue: glyphs.blue };
  const red = [...line.red].sort((a, b) => a - b);
  const blue = [...line.blue].sort((a, b) => a - b);
  assert.ok(red.length > 0 && blue.length > 0, 'all runs painted');
  assert.equal(overlaps([line]), 0, 'no column holds ink of two runs');
  const inside = red.filter((x) => x >= blue[0] && x <= blue[blue.length - 1]);
  assert.deepEqual(inside, [], 'no red ink between the first and last blue column');
  const firstRed = red.filter((x) => x < blue[0]);
  const thirdRed = red.filter((x) => x > blue[blue.length - 1]);
  assert.ok(firstRed.length > 0 && thirdRed.length > 0, 'the runs on both sides are painted');
  assert.ok(blue[0] - firstRed[firstRed.length - 1] <= 4, 'the squeezed run still fills its room');
  const glyphRed = [...glyphs.red].filter((x) => x < blue[0]).sort((a, b) => a - b);
  const under = [...underline.red].sort((a, b) => a - b);
  assert.ok(Math.abs(under[0] - glyphRed[0]) <= 3 && Math.abs(under[under.length - 1] - glyphRed[glyphRed.length - 1]) <= 3,
    `the underline spans the drawn run: ${under[0]}..${under[under.length - 1]} under ${glyphRed[0]}..${glyphRed[glyphRed.length - 1]}`);
  assert.equal(page.lastError, undefined);
  await context.close();
});

test('the large font setting re-flows the page into more lines without overlap', async () => {
  const { page, context } = await world.open({ viewport: { width: 800, height: 700 } });
  await go(page, `${o}/cors/words.html`);
  const normal = inkLines(await shotPagebox(page));
  await setFont(page, '大');
  const large = inkLines(await shotPagebox(page));
  assert.ok(large.length > normal.length, `${normal.length} lines at 标准, ${large.length} at 大`);
  assert.equal(overlaps(normal), 0);
  assert.equal(overlaps(large), 0);
  const w = await widths(page);
  assert.ok(w.scroll <= w.client && Math.abs(w.clip - w.client) <= 1, `no sideways overflow: ${JSON.stringify(w)}`);
  await setFont(page, '小');
  assert.ok(inkLines(await shotPagebox(page)).length < normal.length, 'the small setting takes fewer lines');
  await context.close();
});

test('Ctrl+Plus zooms with the badge and scaled link targets, Ctrl+Minus and the wheel step, Ctrl+0 resets', async () => {
  const { page, context } = await world.open({ viewport: { width: 800, height: 700 } });
  await go(page, `${o}/cors/words.html`);
  const plain = await shotPagebox(page);
  const lines = inkLines(plain).length;
  const hit = await hitBox(page);
  assert.equal(await badge(page), '');

  await press(page, 'Control+Equal');
  assert.equal(await badge(page), '110%');
  const zoomed = await hitBox(page);
  assert.ok(Math.abs(zoomed.h - hit.h * 1.1) <= 1, `link target scaled: ${hit.h} -> ${zoomed.h}`);
  assert.ok(inkLines(await shotPagebox(page)).length > lines, 'zoomed text re-flows into more lines');
  const w = await widths(page);
  assert.ok(w.scroll <= w.client, 'no sideways overflow');

  await press(page, 'Control+Minus');
  await press(page, 'Control+Minus');
  assert.equal(await badge(page), '90%');

  await page.mouse.move(300, 400);
  await page.keyboard.down('Control');
  let seq = await paintSeq(page);
  await page.mouse.wheel(0, -100);
  seq = await waitPaint(page, seq);
  assert.equal(await badge(page), '', 'a wheel notch up returns to 100 %');
  await page.mouse.wheel(0, -100);
  seq = await waitPaint(page, seq);
  await page.keyboard.up('Control');
  assert.equal(await badge(page), '110%');

  await press(page, 'Control+0');
  assert.equal(await badge(page), '');
  const back = await shotPagebox(page);
  for (let y = 0; y < back.height; y += 7) {
    for (let x = 0; x < back.width; x += 5) assert.deepEqual(back.at(x, y), plain.at(x, y), `pixel ${x},${y}`);
  }
  assert.deepEqual(await hitBox(page), hit);
  assert.equal(page.lastError, undefined);
  await context.close();
});

test('a site keeps its zoom across a reload; other sites and corrupt records stay at 100 %', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/cors/bold.html`);
  await press(page, 'Control+Equal');
  await press(page, 'Control+Equal');
  assert.equal(await badge(page), '125%');
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('ovixms.zoom'))), { '127.0.0.1': 1.25 });

  await page.reload();
  await waitPaint(page, 0);
  assert.equal(await badge(page), '', 'the start page is a site of its own');
  await go(page, `${o}/cors/words.html`);
  assert.equal(await badge(page), '125%');

  for (const raw of ['{"127.0.0.1":1.2', '{"127.0.0.1":40}']) {
    await page.evaluate((v) => localStorage.setItem('ovixms.zoom', v), raw);
    await page.reload();
    await waitPaint(page, 0);
    await go(page, `${o}/cors/words.html`);
    assert.equal(await badge(page), '', raw);
    await press(page, 'Control+Equal');
    assert.equal(await badge(page), '110%', raw);
    assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('ovixms.zoom')))['127.0.0.1'], 1.1, raw);
    assert.equal(page.lastError, undefined, raw);
  }
  await context.close();
});
