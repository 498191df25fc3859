// Keyboard and assistive-technology use of the shell: the page's text as paragraphs and its links
// as real links in document order, walked by Tab and followed by Enter; the keys of the usual browser conventions; names and
// roles of the browser's own controls; triple-click selecting a paragraph.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitPaint, waitIdle, paintSeq, go } = require('./harness');

// Links out of reading order in the source's flow (two on one line, one wrapped over two lines),
// and one far below the first screen, past the part of the page that has link elements.
const LINKS = '<html><head><title>Links</title></head><body>' +
  '<h1>Keyboard heading</h1>' +
  '<p>Start with <a href="second.html">the second page</a> then more words.</p>' +
  '<p><a href="/cors/one.html">One</a> and <a href="/cors/two.html">Two</a></p>' +
  '<div style="width:160px"><a href="/cors/wrap.html">a link that wraps over lines</a></div>' +
  Array.from({ length: 70 }, (_, i) => `<p>Filler paragraph ${i}</p>`).join('') +
  '<p><a href="/cors/far.html">Far away</a></p></body></html>';
const OUTLINE = '<html><head><title>Outline</title></head><body>' +
  '<h2>Section title</h2><p>Plain words</p><ul><li>First item</li><li>Second item</li></ul>' +
  '<ol><li>Step one</li></ol><table><tr><th>Name</th><th>Age</th></tr><tr><td>Li</td><td>30</td></tr></table>' +
  '<p><img src="data:image/gif;base64,R0lGODlhAQABAIAAAP8AAAAAACH5BAAAAAAALAAAAAABAAEAAAICRAEAOw==" alt="A red square" width="20" height="20"></p></body></html>';
const page = (title) => `<html><head><title>${title}</title></head><body><p>${title} page</p></body></html>`;
const PARA = '<html><head><title>Para</title></head><body style="margin:0">' +
  '<p style="width:200px;margin:0 0 16px 0">alpha beta gamma delta epsilon zeta eta theta iota kappa</p>' +
  '<p style="margin:0">next paragraph</p></body></html>';

let world;
let o;
before(async () => {
  world = await startWorld({
    pages: {
      '/cors/links.html': LINKS, '/cors/one.html': page('One'), '/cors/two.html': page('Two'),
      '/cors/para.html': PARA, '/cors/outline.html': OUTLINE, '/cors/far.html': page('Far'),
      '/cors/three.html': page('Three'), '/cors/four.html': page('Four')
    }
  });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

const focusedLink = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a && a.classList.contains('hit') ? a.textContent : '';
});
const tabTitles = (page) => page.$$eval('.tab', (els) => els.map((e) => (e.getAttribute('aria-selected') === 'true' ? '*' : '') + e.querySelector('.tab-title').textContent));

// The links of the page as Chromium itself reads it, in its tab order.
async function chromiumLinks(context) {
  const p = await context.newPage();
  await p.goto(`${o}/cors/links.html`);
  const names = await p.$$eval('a', (els) => els.map((a) => a.textContent));
  await p.close();
  return names;
}

test('the page\'s links are real links in document order, reached by Tab and followed by Enter', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/cors/links.html`);
  const want = await chromiumLinks(context);
  assert.equal(want.length, 5);

  // The accessibility tree holds the links of the first screen, named by their text, in order
  // (the text around them comes once the page's text is read, while the page is idle).
  await page.waitForSelector('#hitlayer .mirror', { state: 'attached' });
  const tree = await page.locator('#hitlayer').ariaSnapshot();
  const named = [...tree.matchAll(/- link "([^"]*)"/g)].map((m) => m[1]);
  assert.deepEqual(named, want.slice(0, 4), tree);
  // with the page's text around them, paragraph by paragraph, in reading order.
  const order = ['Keyboard heading', 'Start with', 'link "the second page"', 'then more words.', 'link "One"', 'and',
    'link "Two"', 'link "a link that wraps over lines"', 'Filler paragraph 0'];
  const found = order.map((t) => tree.indexOf(t));
  assert.ok(found.every((at, k) => at >= 0 && (k === 0 || at > found[k - 1])), tree);
  assert.equal((tree.match(/- paragraph/g) || []).length > 5, true, 'each block is a paragraph');

  // From the address bar, Tab goes through the toolbar into the page's first link.
  await page.focus('#addr-input');
  let hops = 0;
  while (!(await focusedLink(page)) && hops++ < 20) await page.keyboard.press('Tab');
  const walked = [await focusedLink(page)];
  for (let k = 1; k < want.length; k++) {
    await page.keyboard.press('Tab');
    walked.push(await focusedLink(page));
  }
  assert.deepEqual(walked, want, 'Tab order is the document\'s');
  const far = await page.evaluate(() => {
    const a = document.activeElement.getBoundingClientRect();
    const b = document.getElementById('pagebox').getBoundingClientRect();
    return { seen: a.top >= b.top && a.bottom <= b.bottom, ring: getComputedStyle(document.activeElement).outlineStyle };
  });
  assert.equal(far.seen, true, 'the far link was scrolled into view');
  assert.equal(far.ring, 'solid', 'the focused link shows its ring');
  await page.keyboard.press('Tab');
  assert.equal(await focusedLink(page), '', 'Tab past the last link leaves the page');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focusedLink(page), want[4], 'Shift+Tab comes back to the last link');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focusedLink(page), want[3], 'and walks back');

  // Enter follows; Ctrl+Enter opens behind, Shift+Enter in front.
  while ((await focusedLink(page)) !== 'Two') await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Control+Enter');
  await waitIdle(page);
  assert.deepEqual(await tabTitles(page), ['*Links', 'Two']);
  await page.keyboard.press('Shift+Enter');
  await waitIdle(page);
  assert.deepEqual(await tabTitles(page), ['Links', 'Two', '*Two']);
  await page.keyboard.press('Control+1');
  await waitIdle(page);
  const before = await paintSeq(page);
  await page.locator('#hitlayer .hit', { hasText: /^One$/ }).focus();
  assert.equal(await focusedLink(page), 'One');
  await page.keyboard.press('Enter');
  await waitPaint(page, before);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/one.html`);
  await context.close();
});

test('keys of the browser conventions do their actions', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/cors/one.html`);
  await page.keyboard.press('Control+t');
  await go(page, `${o}/cors/two.html`);
  await page.keyboard.press('Control+t');
  await waitIdle(page);
  const active = async () => (await tabTitles(page)).find((t) => t.startsWith('*'));
  const shown = (id) => page.evaluate((m) => !document.getElementById(m).hidden, id);
  const inDialog = (id) => page.evaluate((m) => document.getElementById(m).contains(document.activeElement), id);
  const cases = [
    // [keys, what shows it was done]
    ['Control+1', async () => assert.equal(await active(), '*One')],
    ['Control+9', async () => assert.equal(await active(), '*新标签页')],
    ['Alt+2', async () => assert.equal(await active(), '*Two')],
    ['Control+PageDown', async () => assert.equal(await active(), '*新标签页')],
    ['Control+PageUp', async () => assert.equal(await active(), '*Two')],
    ['Control+d', async () => {
      assert.match(await page.evaluate(() => localStorage.getItem('ovixms.favorites')), /two\.html/);
      assert.equal(await page.$eval('#btn-star', (b) => b.classList.contains('on')), true);
    }],
    ['Control+h', async () => {
      assert.equal(await shown('modal-history'), true);
      assert.equal(await inDialog('modal-history'), true, 'the dialog has the focus');
    }],
    ['Escape', async () => assert.equal(await shown('modal-history'), false)],
    ['Control+Shift+B', async () => assert.equal(await shown('modal-favorites'), true)],
    ['Escape', async () => {}],
    ['Control+Shift+O', async () => assert.equal(await shown('modal-favorites'), true)],
    ['Escape', async () => {}],
    ['Control+u', async () => {
      await waitIdle(page);
      assert.equal(await page.inputValue('#addr-input'), `view-source:${o}/cors/two.html`);
    }],
    ['Alt+Home', async () => {
      await waitIdle(page);
      assert.equal(await page.inputValue('#addr-input'), 'about:start');
    }],
    ['F11', async () => page.waitForFunction(() => document.fullscreenElement === document.documentElement)],
    ['F11', async () => page.waitForFunction(() => !document.fullscreenElement)],
    ['Control+Shift+Delete', async () => {
      assert.equal(await shown('modal-clear'), true);
      assert.equal(await inDialog('modal-clear'), true);
    }]
  ];
  for (const [keys, check] of cases) {
    await page.keyboard.press(keys);
    await check();
  }

  // Clearing takes only what is ticked.
  assert.match(await page.evaluate(() => localStorage.getItem('ovixms.history')), /one\.html/);
  await page.click('#clear-go');
  assert.equal(await shown('modal-clear'), true, 'nothing ticked, nothing cleared');
  await page.check('#modal-clear input[name="history"]');
  await page.click('#clear-go');
  assert.equal(await shown('modal-clear'), false);
  assert.doesNotMatch(await page.evaluate(() => localStorage.getItem('ovixms.history') || ''), /one\.html/);
  assert.match(await page.evaluate(() => localStorage.getItem('ovixms.favorites')), /two\.html/, 'favorites stay');
  await context.close();
});

test('clearing the sites\' cookies asks the web edition\'s own proxy to forget them', async () => {
  const { page, context } = await world.open({ config: { proxyUrl: world.shell.origin + '/corsproxy.php' } });
  const cleared = page.waitForResponse((r) => r.url().endsWith('/proxy-cookies/clear') && r.request().method() === 'POST');
  await page.keyboard.press('Control+Shift+Delete');
  await page.check('#modal-clear input[name="cookies"]');
  await page.click('#clear-go');
  assert.equal((await cleared).status(), 200);
  await page.waitForFunction(() => document.getElementById('toast').textContent === '所选数据已清除');
  await context.close();
});

test('clearing cached pages makes back fetch the page again', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/cors/three.html`);
  await go(page, `${o}/cors/four.html`);
  const fetched = () => world.standin.requests('/cors/three.html');
  const once = fetched();
  const back = async () => {
    const before = await paintSeq(page);
    await page.keyboard.press('Alt+ArrowLeft');
    await waitPaint(page, before);
    await waitIdle(page);
    assert.equal(await page.inputValue('#addr-input'), `${o}/cors/three.html`);
  };
  await back();
  assert.equal(fetched(), once, 'back shows the kept page');
  await page.keyboard.press('Alt+ArrowRight');
  await waitIdle(page);
  await page.keyboard.press('Control+Shift+Delete');
  await page.check('#modal-clear input[name="pages"]');
  await page.click('#clear-go');
  await back();
  assert.equal(fetched(), once + 1, 'after clearing, back fetches it anew');
  await context.close();
});

test('caret browsing: F7, the arrows move a caret, Shift selects from it', async () => {
  const { page, context } = await world.open();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: world.shell.origin });
  await go(page, `${o}/cors/para.html`);
  await waitIdle(page);
  const caret = () => page.evaluate(() => {
    const c = document.getElementById('caret');
    if (!c || c.hidden) return null;
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  const copied = async () => {
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.keyboard.press('Control+c');
    return page.evaluate(() => navigator.clipboard.readText());
  };
  await page.keyboard.press('F7');
  await page.waitForFunction(() => { const c = document.getElementById('caret'); return c && !c.hidden; });
  const start = await caret();
  for (let k = 0; k < 5; k++) await page.keyboard.press('Shift+ArrowRight');
  assert.equal(await copied(), 'alpha');
  await page.keyboard.press('ArrowDown');
  const below = await caret();
  assert.ok(below.y > start.y, 'down goes to the next line');
  assert.equal(await copied(), '', 'moving without Shift ends the selection');
  await page.keyboard.press('Control+End');
  for (let k = 0; k < 9; k++) await page.keyboard.press('Shift+ArrowLeft');
  assert.equal(await copied(), 'paragraph');
  await page.keyboard.press('Home');
  await page.keyboard.press('Shift+ArrowUp');
  assert.match(await copied(), /kappa\n$/, 'up from the last line selects back into the one above');
  await page.keyboard.press('F7');
  assert.equal(await caret(), null);
  await context.close();
});

test('headings, lists, tables and named images reach the accessibility tree as such', async () => {
  const { page, context } = await world.open();
  await go(page, `${o}/cors/outline.html`);
  await page.waitForSelector('#hitlayer h2', { state: 'attached' });
  const tree = await page.locator('#hitlayer').ariaSnapshot();
  const order = ['- heading "Section title" [level=2]', '- paragraph: Plain words', '- list:', '- listitem: • First item',
    '- listitem: • Second item', '- list:', '- listitem: 1. Step one', '- table:', '- row "Name Age":', '- columnheader "Name"',
    '- columnheader "Age"', '- row "Li 30":', '- cell "Li"', '- cell "30"', '- img "A red square"'];
  let from = 0;
  for (const t of order) {
    const at = tree.indexOf(t, from);
    assert.ok(at >= 0, t + ' in order in\n' + tree);
    from = at + t.length;
  }
  await context.close();
});

test('the browser\'s controls have names and roles', async () => {
  const { page, context } = await world.open();
  await page.keyboard.press('Control+t');
  await waitIdle(page);
  for (const name of ['新建标签页', '后退', '前进', '刷新', '起始页', '收藏当前页', '菜单']) {
    assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
  }
  assert.equal(await page.getByRole('tablist').getByRole('tab').count(), 2);
  assert.equal(await page.getByRole('tab', { selected: true }).count(), 1);
  await page.keyboard.press('Control+h');
  assert.equal(await page.getByRole('dialog', { name: '历史记录' }).count(), 1);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+f');
  assert.equal(await page.$eval('#find-count', (c) => c.getAttribute('aria-live')), 'polite');
  await context.close();
});

test('triple-click selects the paragraph, not the line', async () => {
  const { page, context } = await world.open();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: world.shell.origin });
  await go(page, `${o}/cors/para.html`);
  const box = await page.locator('#pagebox').boundingBox();
  await page.mouse.click(box.x + 20, box.y + 30, { clickCount: 3 });
  await page.keyboard.press('Control+c');
  const text = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(text.replace(/\s+/g, ' ').trim(), 'alpha beta gamma delta epsilon zeta eta theta iota kappa');
  await context.close();
});
