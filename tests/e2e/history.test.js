// The history as a user meets it: page titles in the dialog and on the start page, the search box
// (Ctrl+H), the day groups, deleting a day, and Enter on a search.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitPaint, paintSeq, go } = require('./harness');

const ZONE = 'Asia/Shanghai';
let world;
let o;
before(async () => {
  world = await startWorld({
    pages: { '/mixed.html': '<html><head><title>  ÉTÉ &amp; Summer\n Notes </title></head><body><p>mixed</p></body></html>' }
  });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('ovixms.history')));
const dayOf = (ts) => new Date(ts).toLocaleString('sv', { timeZone: ZONE }).slice(0, 10);

// The dialog as [day label, [row titles]] per group, or the empty line's text.
function groups(page) {
  return page.$eval('#history-body', (body) => {
    const empty = body.querySelector('.list-empty');
    if (empty) return empty.textContent;
    const out = [];
    for (const node of body.querySelectorAll('.list-day, .list-row')) {
      if (node.classList.contains('list-day')) out.push([node.querySelector('.day-label').textContent, []]);
      else out[out.length - 1][1].push(node.querySelector('.row-title').textContent);
    }
    return out;
  });
}

async function search(page, text) {
  await page.fill('#history-search', text);
}

test('titles of laid-out pages; search by title and address in day groups; delete a day; Enter opens', async () => {
  const now = Date.now();
  const older = now - 5 * 86400000;
  const seeded = [
    { url: `${o}/yesterday`, title: 'Yesterday Page', ts: now - 86400000 },
    { url: `${o}/older/Report`, title: '月度报告', ts: older }
  ];
  const { page, context } = await world.open({
    storage: { 'ovixms.history': JSON.stringify(seeded) },
    contextOptions: { timezoneId: ZONE }
  });
  await go(page, `${o}/cors/page.html`);
  await go(page, `${o}/mixed.html`);
  const hist = await stored(page);
  assert.deepEqual(hist.map((h) => h.title), ['ÉTÉ & Summer Notes', 'Fixture Page', 'Yesterday Page', '月度报告']);

  // The start page's recent visits name the pages by their titles.
  let seq = await paintSeq(page);
  await page.click('#btn-home');
  seq = await waitPaint(page, seq);
  const recent = await page.$$eval('#hitlayer a', (links) => links.map((a) => [a.textContent.trim(), a.dataset.href || a.getAttribute('href')]));
  assert.ok(recent.some(([text]) => text === 'Fixture Page'), JSON.stringify(recent));
  assert.ok(!recent.some(([text]) => text === '127.0.0.1'), JSON.stringify(recent));

  await page.keyboard.press('Control+h');
  await page.waitForSelector('#modal-history:not([hidden])');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'history-search', 'the search box has the focus');
  const today = [['今天', ['ÉTÉ & Summer Notes', 'Fixture Page']], ['昨天', ['Yesterday Page']], [dayOf(older), ['月度报告']]];
  assert.deepEqual(await groups(page), today);

  const cases = [
    ['fixture', [['今天', ['Fixture Page']]]],
    ['été summer', [['今天', ['ÉTÉ & Summer Notes']]]],
    ['SUMMER', [['今天', ['ÉTÉ & Summer Notes']]]],
    ['/cors/', [['今天', ['Fixture Page']]]],
    ['report', [[dayOf(older), ['月度报告']]]],
    ['报告', [[dayOf(older), ['月度报告']]]],
    ['page', [['今天', ['Fixture Page']], ['昨天', ['Yesterday Page']]]],
    ['nothing like it', '没有找到匹配的记录'],
    ['', today]
  ];
  for (const [text, want] of cases) {
    await search(page, text);
    assert.deepEqual(await groups(page), want, text);
  }

  // Ctrl+H in the open dialog keeps the search and selects it for typing over.
  await search(page, 'page');
  await page.click('#history-body .list-day >> nth=0');
  await page.keyboard.press('Control+h');
  assert.deepEqual(await page.evaluate(() => {
    const box = document.activeElement;
    return [box.id, box.value.slice(box.selectionStart, box.selectionEnd)];
  }), ['history-search', 'page']);

  // Deleting yesterday's group removes only its entries.
  await search(page, '');
  await page.click('#history-body .list-day >> nth=1 >> .day-del');
  assert.deepEqual((await stored(page)).map((h) => h.title), ['ÉTÉ & Summer Notes', 'Fixture Page', '月度报告']);
  assert.deepEqual((await groups(page)).map((g) => g[0]), ['今天', dayOf(older)]);

  // Enter opens the first entry found.
  await search(page, 'fixture');
  seq = await paintSeq(page);
  await page.press('#history-search', 'Enter');
  await waitPaint(page, seq);
  assert.equal(await page.isVisible('#modal-history'), false);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  await context.close();
});
