// Reading mode's boxes as pixels in the web edition, against Chromium's picture of the same file:
// borders of each style with their widths and colours (a uniform 1px one is a single outline
// command, which must still cover exactly the box's edge pixels), list markers, an inline
// element's background with its padding, and the cell borders of a border=1 table.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, go, waitIdle, shotPagebox, decodePng, near } = require('./harness');

const WHITE = [255, 255, 255];
const RED = [255, 0, 0];
const BLUE = [0, 0, 255];
const GREEN = [0, 128, 0];
const BLACK = [0, 0, 0];
const LIME = [0, 255, 0];

// Each part stands in a wrapper of fixed height, so both pictures put it at the same place
// whatever the lines above measure.
const at = (h, inner) => `<div style="height:${h}px;margin:0">${inner}</div>`;
const box = (id, style) => `<div id="${id}" style="margin:0 0 0 20px;width:60px;height:30px;${style}"></div>`;
const PAGE = '<!doctype html><html><head><title>像素</title></head>' +
  `<body style="margin:0;font-family:'Liberation Sans',sans-serif;font-size:16px;line-height:20px;color:#000">` +
  at(20, '') +
  at(48, box('solid', 'border:4px solid #ff0000')) +
  at(48, box('dashed', 'width:92px;border:4px dashed #0000ff')) +
  at(48, box('dotted', 'width:92px;border:4px dotted #008000')) +
  at(48, box('hair', 'border:1px solid #000')) +
  at(48, box('sides', 'border-style:solid;border-width:1px 2px 3px 6px;border-color:#ff0000 #0000ff #008000 #000')) +
  at(48, box('none', 'border:4px none #ff0000')) +
  at(30, '<ul id="ul" style="margin:0;padding-left:40px"><li>disc</li></ul>') +
  at(30, '<ol id="ol" style="margin:0;padding-left:40px"><li>one</li></ol>') +
  at(30, '<ul id="nomark" style="margin:0;padding-left:40px;list-style:none"><li>none</li></ul>') +
  at(30, `<p id="code" style="margin:0 0 0 20px;font-family:'Liberation Mono',monospace">ab<code ` +
    `style="font-family:'Liberation Mono',monospace;font-size:16px;background:#00ff00;padding:0 10px">cd</code>ef</p>`) +
  at(60, '<table id="table" border=1 cellspacing=2 cellpadding=0 style="margin:0 0 0 20px">' +
    '<tr><td><div style="width:40px;height:20px"></div></td><td><div style="width:30px;height:20px"></div></td></tr>' +
    '<tr><td><div style="width:40px;height:10px"></div></td><td><div style="width:30px;height:10px"></div></td></tr>' +
    '</table>') +
  '</body></html>';
const IDS = ['solid', 'dashed', 'dotted', 'hair', 'sides', 'none', 'ul', 'ol', 'nomark', 'code', 'table'];

let world;
before(async () => {
  world = await startWorld({ pages: { '/pixels.html': PAGE } });
});
after(() => world && world.close());

// Both pictures: ours in the shell's page box and Chromium's own (scripts off), at one width,
// with the places of the parts as Chromium lays them out.
async function pictures() {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/pixels.html');
  await waitIdle(page);
  const ours = await shotPagebox(page);
  await context.close();
  const chromium = await world.browser.newContext({ viewport: { width: ours.width, height: ours.height }, javaScriptEnabled: false });
  const cpage = await chromium.newPage();
  await cpage.setContent(PAGE);
  const theirs = decodePng(await cpage.screenshot({ clip: { x: 0, y: 0, width: ours.width, height: ours.height } }));
  const places = await cpage.evaluate((ids) => Object.fromEntries(ids.map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, { x: r.x, y: r.y, w: r.width, h: r.height }];
  })), IDS);
  await chromium.close();
  return { ours, theirs, places };
}

let shots;
async function shotsOnce() {
  if (!shots) shots = await pictures();
  return shots;
}

const ink = (px) => !near(px, WHITE, 24);

// The run of `rgb` pixels from (x, y) stepping by (dx, dy): how long it is.
function run(shot, x, y, dx, dy, rgb) {
  let n = 0;
  while (n < 50 && near(shot.at(x + n * dx, y + n * dy), rgb)) n++;
  return n;
}

// Where ink starts and ends along a row (or column) [from, to): the inked stretches.
function stretches(shot, fixed, from, to, across) {
  const out = [];
  let start = -1;
  for (let i = from; i <= to; i++) {
    const on = i < to && ink(across ? shot.at(i, fixed) : shot.at(fixed, i));
    if (on && start < 0) start = i;
    if (!on && start >= 0) { out.push([start, i]); start = -1; }
  }
  return out;
}

// The bounding box of ink inside [x0, x1) × [y0, y1), or null.
function inkBox(shot, x0, y0, x1, y1, test = ink) {
  let b = null;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      if (!test(shot.at(x, y))) continue;
      if (!b) b = { x0: x, y0: y, x1: x + 1, y1: y + 1 };
      b.x0 = Math.min(b.x0, x); b.x1 = Math.max(b.x1, x + 1);
      b.y0 = Math.min(b.y0, y); b.y1 = Math.max(b.y1, y + 1);
    }
  }
  return b;
}

// The four sides of a box at place b: each side's thickness (the run of its colour from the
// outer edge inwards at the side's middle).
function sideWidths(shot, b, colours) {
  const x0 = Math.round(b.x), y0 = Math.round(b.y), x1 = Math.round(b.x + b.w) - 1, y1 = Math.round(b.y + b.h) - 1;
  const mx = Math.round(b.x + b.w / 2), my = Math.round(b.y + b.h / 2);
  return [
    run(shot, mx, y0, 0, 1, colours[0]), run(shot, x1, my, -1, 0, colours[1]),
    run(shot, mx, y1, 0, -1, colours[2]), run(shot, x0, my, 1, 0, colours[3])
  ];
}

test('borders: solid, 1px and per-side widths and colours as Chromium draws them; dashes, dots and none', async () => {
  const { ours, theirs, places } = await shotsOnce();
  const cases = [
    { id: 'solid', colours: [RED, RED, RED, RED], widths: [4, 4, 4, 4] },
    { id: 'hair', colours: [BLACK, BLACK, BLACK, BLACK], widths: [1, 1, 1, 1] },
    { id: 'sides', colours: [RED, BLUE, GREEN, BLACK], widths: [1, 2, 3, 6] }
  ];
  for (const c of cases) {
    const b = places[c.id];
    assert.deepEqual(sideWidths(ours, b, c.colours), c.widths, c.id);
    assert.deepEqual(sideWidths(theirs, b, c.colours), c.widths, c.id + ' in Chromium');
  }
  // The 1px outline lies on the box's edge pixels: nothing just outside it or just inside.
  const h = places.hair;
  for (const [x, y] of [[h.x - 1, h.y + 10], [h.x + 1, h.y + 10], [h.x + 10, h.y - 1], [h.x + 10, h.y + 1],
    [h.x + h.w, h.y + 10], [h.x + h.w - 2, h.y + 10], [h.x + 10, h.y + h.h], [h.x + 10, h.y + h.h - 2]]) {
    assert.ok(near(ours.at(x, y), WHITE, 8), `white beside the 1px border at ${x},${y}: ${ours.at(x, y)}`);
  }

  // Dashed and dotted sides: 4px thick, starting at the corner and ending at the other, with gaps.
  for (const [id, colour] of [['dashed', BLUE], ['dotted', GREEN]]) {
    const b = places[id];
    for (const [name, shot] of [['ours', ours], ['Chromium', theirs]]) {
      const y = b.y + 1;
      assert.ok(near(shot.at(b.x + 1, y), colour), `${id} starts at its corner (${name})`);
      assert.ok(near(shot.at(b.x + b.w - 2, y), colour), `${id} ends at its corner (${name})`);
      const pieces = stretches(shot, y, b.x, b.x + b.w, true);
      assert.ok(pieces.length >= 3, `${id} has gaps along its side (${name}): ${JSON.stringify(pieces)}`);
      const mid = Math.floor((pieces[1][0] + pieces[1][1]) / 2);
      let thick = 0;
      while (thick < 10 && ink(shot.at(mid, b.y + thick))) thick++;
      assert.equal(thick, 4, `${id} is 4px thick (${name})`);
    }
  }
  const n = places.none;
  assert.equal(inkBox(ours, n.x - 2, n.y - 2, n.x + n.w + 2, n.y + n.h + 2), null, 'border-style none draws nothing');
});

test('list markers: outside the content box on the first line, a number and a disc where Chromium puts them, none for none', async () => {
  const { ours, theirs, places } = await shotsOnce();
  const marker = (shot, id) => inkBox(shot, 0, places[id].y, 40, places[id].y + 20);
  const ol = marker(ours, 'ol');
  const olChromium = marker(theirs, 'ol');
  assert.ok(ol && olChromium, 'both draw the number');
  for (const k of ['x0', 'x1', 'y0', 'y1']) assert.ok(Math.abs(ol[k] - olChromium[k]) <= 1, `ol marker ${k}: ${ol[k]} / ${olChromium[k]}`);
  // The disc: at Chromium's distance from the text, on the line's middle as in Chromium.
  const disc = marker(ours, 'ul');
  const discChromium = marker(theirs, 'ul');
  assert.ok(disc && discChromium, 'both draw the disc');
  for (const k of ['x0', 'x1']) assert.ok(Math.abs(disc[k] - discChromium[k]) <= 1, `disc ${k}: ${disc[k]} / ${discChromium[k]}`);
  assert.ok(Math.abs((disc.y0 + disc.y1) - (discChromium.y0 + discChromium.y1)) <= 4, `disc rows ${disc.y0}-${disc.y1} / ${discChromium.y0}-${discChromium.y1}`);
  assert.equal(marker(ours, 'nomark'), null, 'list-style none draws no marker');
});

test('an inline element\'s background spans its text and padding where Chromium draws it', async () => {
  const { ours, theirs, places } = await shotsOnce();
  const c = places.code;
  const lime = (shot) => inkBox(shot, 0, c.y - 5, 300, c.y + 25, (px) => near(px, LIME, 60));
  const mine = lime(ours);
  const chromium = lime(theirs);
  assert.ok(mine && chromium);
  // "ab" is 2 × 9.6px of Liberation Mono, the span 2 × 9.6px and 2 × 10px of padding.
  assert.ok(Math.abs(mine.x0 - chromium.x0) <= 1 && Math.abs(mine.x1 - chromium.x1) <= 1, `columns ${mine.x0}-${mine.x1} / ${chromium.x0}-${chromium.x1}`);
  assert.ok(Math.abs(mine.x1 - mine.x0 - 39) <= 1, 'text and padding: ' + (mine.x1 - mine.x0));
  // Its height is the font's em box here and the face's ascent and descent in Chromium.
  assert.ok(Math.abs(mine.y0 - chromium.y0) <= 2 && Math.abs(mine.y1 - chromium.y1) <= 2, `rows ${mine.y0}-${mine.y1} / ${chromium.y0}-${chromium.y1}`);
  // Its text is drawn over it: dark ink inside the green, at least 10px in from its sides.
  const text = inkBox(ours, mine.x0, mine.y0, mine.x1, mine.y1, (px) => near(px, BLACK, 90));
  assert.ok(text && text.x0 >= mine.x0 + 10 && text.x1 <= mine.x1 - 10, 'the text inside its padding: ' + JSON.stringify(text));
});

test('a border=1 table draws its own and each cell\'s border on the lines Chromium does', async () => {
  const { ours, theirs, places } = await shotsOnce();
  const t = places.table;
  const y = Math.round(t.y + 13);
  const x = Math.round(t.x + 12);
  const lines = (shot) => ({
    across: stretches(shot, y, 0, 200, true),
    down: stretches(shot, x, Math.round(t.y) - 5, Math.round(t.y + t.h) + 5, false)
  });
  const mine = lines(ours);
  const chromium = lines(theirs);
  // Table edge, cell edge, cell edge, cell edge, cell edge, table edge; each 1px.
  assert.equal(mine.across.length, 6, JSON.stringify(mine.across));
  assert.equal(mine.down.length, 6, JSON.stringify(mine.down));
  for (const k of ['across', 'down']) {
    assert.equal(mine[k].length, chromium[k].length, k);
    mine[k].forEach(([a, b], i) => {
      assert.equal(b - a, 1, `${k} line ${i} is 1px`);
      assert.ok(Math.abs(a - chromium[k][i][0]) <= 1, `${k} line ${i}: ${a} / ${chromium[k][i][0]}`);
    });
  }
  assert.deepEqual([mine.across[0][0], mine.down[0][0]], [t.x, t.y], 'the table starts where Chromium puts it');
});

test('printing puts the 1px outlines on the same edges: the boxes of the 1px border and of the table\'s cells', async () => {
  const { page, context } = await world.open();
  await go(page, world.standin.origin + '/pixels.html');
  await waitIdle(page);
  await page.evaluate(() => { window.__printed = 0; window.print = () => { window.__printed++; }; });
  await page.keyboard.press('Control+p');
  await page.waitForFunction(() => window.__printed === 1, null, { timeout: 20000 });
  await page.emulateMedia({ media: 'print' });
  // Each outline's border box on the first sheet, and its line width.
  const frames = await page.evaluate(() => {
    const sheet = document.querySelector('#print-view .print-page');
    const top = sheet.getBoundingClientRect();
    return Array.from(sheet.querySelectorAll('.print-border'), (d) => {
      const r = d.getBoundingClientRect();
      return { x: r.x - top.x, y: r.y - top.y, w: r.width, h: r.height, line: getComputedStyle(d).borderTopWidth };
    });
  });
  await context.close();
  const { places } = await shotsOnce();
  const sized = (w, h) => frames.filter((f) => Math.abs(f.w - w) < 0.01 && Math.abs(f.h - h) < 0.01);
  assert.equal(sized(places.hair.w, places.hair.h).length, 1, 'the 1px border as its box: ' + JSON.stringify(frames));
  const [table] = sized(places.table.w, places.table.h);
  assert.ok(table, 'the table\'s border as its box');
  // The cells where Chromium draws them, from the table's corner.
  const cells = frames.filter((f) => f !== table && f.x >= table.x && f.y >= table.y && f.x + f.w <= table.x + table.w &&
    f.y + f.h <= table.y + table.h).map((f) => [f.x - table.x, f.y - table.y, f.w, f.h]);
  assert.deepEqual(cells, [[3, 3, 42, 22], [47, 3, 32, 22], [3, 27, 42, 12], [47, 27, 32, 12]]);
  for (const f of frames) assert.equal(f.line, '1px');
});
