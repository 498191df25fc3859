// What a user does with a shown page: find, select and copy, the page menu, new-tab clicks, the
// hover address, scroll memory, fragments, focus, wide pages, reopening and restoring tabs, and
// the maximise button of the desktop edition (through a stand-in command channel).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, shotPagebox, near, waitPaint, waitIdle, nextFrame, paintSeq, go, routeRenderPosts } = require('./harness');

// Text lines at known engine positions (margin 0, 16 px, lines 19.2 px tall): baselines 14.4,
// 43.6, 72.8 and 146.8; the image spans y 87.6 to 117.6.
const SEL = '<html><head><title>Sel</title><style>p{margin:0 0 10px 0}</style></head><body style="margin:0">' +
  '<p>Alpha beta gamma</p><p><b>Delta</b> epsilon</p><p><a href="second.html">Linked words here</a></p>' +
  '<p><img src="/img/magenta.png" style="width:40px;height:30px"></p><p>foo<b>bar</b> tail</p></body></html>';

// Sixty paragraphs, then a section target, then more text and a far-right line.
const LONG = '<html><head><title>Long doc</title></head><body>' +
  '<p><a href="#sec">Jump to section</a></p>' +
  Array.from({ length: 60 }, (_, i) => `<p>Paragraph ${i} says needle here</p>`).join('') +
  '<h2 id="sec">Sectionmark heading</h2>' +
  Array.from({ length: 40 }, (_, i) => `<p>Tail line ${i}</p>`).join('') + '</body></html>';

// More matches of one word than find looks for at once.
const MANY = '<html><head><title>Many</title></head><body>' +
  Array.from({ length: 1500 }, (_, i) => `<p>needle ${i}</p>`).join('') + '</body></html>';

// Links a web page must not reach through, one per paragraph, then a mail link. Each row is a line
// of 16 px text (19.2 px) and the paragraph's 10 px margin.
const ROW = 29.2;
const HOSTILE_LINKS = ['action:open?url=http%3A%2F%2F127.0.0.1%3A9%2F', 'about:settings', 'about:blank', 'javascript:alert(1)',
  'data:text/html,x', 'file:///etc/passwd', 'vbscript:msgbox', 'view-source:http://a.test/'];
const HOSTILE = '<html><head><title>Hostile</title><style>p{margin:0 0 10px 0}</style></head><body style="margin:0">' +
  HOSTILE_LINKS.map((h) => `<p><a href="${h}">link text here</a></p>`).join('') +
  '<p><a href="mailto:a@b.example?attach=/etc/passwd&amp;subject=S">mail</a></p></body></html>';

const WIDE = '<html><head><title>Wide</title></head><body style="margin:0"><p>start</p><p style="color:#ff0000;font-size:40px">' +
  'W'.repeat(120) + '</p></body></html>';

// Enough text and links that indexing them takes many slices after the first paint.
const ROWS = 2500;
const BIG = '<html><head><title>Big</title></head><body>' +
  Array.from({ length: ROWS }, (_, i) => `<p>Row ${i} of plain words <a href="r${i}.html">go ${i}</a></p>`).join('') +
  '<p>Lastmark words</p></body></html>';

let world;
let o;
before(async () => {
  world = await startWorld({ pages: { '/cors/sel.html': SEL, '/cors/long.html': LONG, '/cors/wide.html': WIDE, '/cors/hostile.html': HOSTILE, '/cors/many.html': MANY, '/cors/big.html': BIG } });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

async function openWith(opts = {}) {
  const w = await world.open(opts);
  await w.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: world.shell.origin });
  return w;
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());
const setClipboard = (page, t) => page.evaluate((s) => navigator.clipboard.writeText(s), t);
const scrollTop = (page) => page.$eval('#pagebox', (b) => b.scrollTop);
const tabTitles = (page) => page.$$eval('.tab', (els) => els.map((e) => (e.classList.contains('active') ? '*' : '') + e.querySelector('.tab-title').textContent));
const fetched = (path) => world.standin.log.filter((e) => e.path === path).length;

// Client point of page point (x, y) at the current scroll position.
async function at(page, x, y) {
  const box = await page.locator('#pagebox').boundingBox();
  const s = await page.$eval('#pagebox', (b) => [b.scrollLeft, b.scrollTop]);
  return { x: box.x + x - s[0], y: box.y + y - s[1] };
}

async function menuItems(page) {
  return page.$$eval('#ctx-menu .ctx-item', (els) => els.map((e) => (e.disabled ? '-' : '') + e.textContent));
}

async function rightClick(page, x, y) {
  const p = await at(page, x, y);
  await page.mouse.click(p.x, p.y, { button: 'right' });
  await page.waitForSelector('#ctx-menu:not([hidden])');
}

async function chooseItem(page, label) {
  await page.click(`#ctx-menu .ctx-item:text-is("${label}")`);
}

async function waitScroll(page, pred) {
  await page.waitForFunction(`(() => { const t = document.getElementById('pagebox').scrollTop; return ${pred}; })()`, null, { timeout: 5000 });
  return scrollTop(page);
}

test('find in page: count, next and previous, across runs, no match, highlight and scroll', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/long.html`);
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'find-input');
  await page.keyboard.type('NEEDLE');
  assert.equal(await page.textContent('#find-count'), '1 / 60', 'Latin letters match in any case');

  const steps = [
    ['Enter', '2 / 60'], ['Enter', '3 / 60'], ['Shift+Enter', '2 / 60'], ['F3', '3 / 60'], ['Shift+F3', '2 / 60']
  ];
  for (const [key, want] of steps) {
    await page.keyboard.press(key);
    assert.equal(await page.textContent('#find-count'), want, key);
  }
  await page.click('#find-prev');
  await page.click('#find-prev');
  assert.equal(await page.textContent('#find-count'), '60 / 60', 'previous wraps to the last match');
  assert.ok(await scrollTop(page) > 1500, 'the page scrolled to the last match');
  await page.click('#find-next');
  assert.equal(await page.textContent('#find-count'), '1 / 60', 'next wraps to the first');
  assert.ok(await scrollTop(page) < 400);

  await page.fill('#find-input', 'says needle');
  assert.equal(await page.textContent('#find-count'), '1 / 60', 'a match over three runs');
  await page.fill('#find-input', 'sectionmarkheading');
  assert.equal(await page.textContent('#find-count'), '无匹配', 'no space was painted between the words');
  await page.fill('#find-input', 'sectionmark heading');
  assert.equal(await page.textContent('#find-count'), '1 / 1');

  // The current match is painted in the strong colour where it is.
  await go(page, `${o}/cors/sel.html`);
  await page.keyboard.press('Control+f');
  await page.fill('#find-input', 'foobar');
  assert.equal(await page.textContent('#find-count'), '1 / 1', 'a match over two runs that meet');
  const orange = async () => {
    const shot = await shotPagebox(page);
    let n = 0;
    for (let x = 0; x < 50; x++) for (let y = 134; y < 154; y++) if (near(shot.at(x, y), [249, 115, 22], 60)) n++;
    return n;
  };
  assert.ok(await orange() > 100, 'the current match is highlighted');
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#findbar'), true);
  assert.equal(await orange(), 0, 'no highlight after closing');
  await context.close();
});

test('find on a page with more matches than it looks for at once: "1000+", found on as it steps', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/many.html`);
  await page.keyboard.press('Control+f');
  await page.keyboard.type('needle');
  assert.equal(await page.textContent('#find-count'), '1 / 1000+');
  await page.fill('#find-input', 'needle 1499');
  assert.equal(await page.textContent('#find-count'), '1 / 1', 'a match past the first thousand');
  assert.ok(await scrollTop(page) > 10000, 'the page scrolled to it');
  await page.fill('#find-input', 'needle');
  assert.match(await page.textContent('#find-count'), /^14\d\d \/ 1500$/, 'the first match in view, found past the first thousand');
  await page.$eval('#pagebox', (b) => { b.scrollTop = 0; });
  await waitScroll(page, 't === 0');
  await page.fill('#find-input', 'needl');
  assert.equal(await page.textContent('#find-count'), '1 / 1000+');
  await page.keyboard.press('Shift+Enter');
  assert.equal(await page.textContent('#find-count'), '1500 / 1500', 'previous from the first looks for the rest');
  assert.ok(await scrollTop(page) > 10000, 'the page scrolled to the last match');
  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('#find-count'), '1 / 1500');
  await page.fill('#find-input', 'need');
  await page.$eval('#find-input', (input) => {
    for (let k = 0; k < 999; k++) input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  });
  assert.equal(await page.textContent('#find-count'), '1000 / 1000+');
  await page.keyboard.press('Enter');
  assert.equal(await page.textContent('#find-count'), '1001 / 1500', 'next past the last found looks for more');
  await context.close();
});

test('right after a large page is painted, find, select-all and Tab reach the whole page', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/big.html`);
  // At once, while the page's text is still being indexed a slice at a time.
  await page.keyboard.press('Control+f');
  await page.keyboard.type('lastmark');
  assert.equal(await page.textContent('#find-count'), '1 / 1', 'the last paragraph is found');
  assert.ok(await scrollTop(page) > 10000, 'and scrolled to');
  await page.fill('#find-input', 'plain words');
  assert.match(await page.textContent('#find-count'), / \/ 2500$/, 'every row counted, from the match in view');
  await page.keyboard.press('Escape');

  await go(page, `${o}/cors/big.html?again`); // a fresh load, indexed anew
  await setClipboard(page, '');
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Control+c');
  const text = await clipboard(page);
  assert.ok(text.startsWith('Row 0 of plain words go 0\n'), text.slice(0, 60));
  assert.ok(text.endsWith('\nLastmark words'), text.slice(-60));
  assert.equal(text.split('\n').length, ROWS + 1, 'every line');

  await go(page, `${o}/cors/big.html?once-more`);
  await page.focus('#addr-input');
  let hops = 0;
  const focused = () => page.evaluate(() => (document.activeElement.classList.contains('hit') ? document.activeElement.textContent : ''));
  while (!(await focused()) && hops++ < 20) await page.keyboard.press('Tab');
  assert.equal(await focused(), 'go 0', 'Tab reaches the first link');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'go 1', 'then the next in document order');
  await context.close();
});

test('selection: drag, double and triple click, Ctrl+A, copy; a drag from a link selects', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/sel.html`);
  const drag = async (x0, y0, x1, y1) => {
    const a = await at(page, x0, y0), b = await at(page, x1, y1);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 6 });
    await page.mouse.up();
  };
  const copied = async () => {
    await setClipboard(page, '');
    await page.keyboard.press('Control+c');
    return clipboard(page);
  };

  await drag(1, 8, 700, 40);
  assert.equal(await copied(), 'Alpha beta gamma\nDelta epsilon', 'lines end in line feeds, runs join as painted');
  const shot = await shotPagebox(page);
  assert.ok(near(shot.at(1, 4), [253, 207, 207], 40), 'selection painted under the text: ' + shot.at(1, 4));

  const beta = await at(page, 53, 8);
  await page.mouse.dblclick(beta.x, beta.y);
  assert.equal(await copied(), 'beta', 'double-click selects a word');
  await page.mouse.click(beta.x, beta.y, { clickCount: 3 });
  assert.equal(await copied(), 'Alpha beta gamma', 'triple-click selects the line');

  await page.keyboard.press('Control+a');
  assert.equal(await copied(), 'Alpha beta gamma\nDelta epsilon\nLinked words here\nfoobar tail', 'Ctrl+A selects the page');

  const p = await at(page, 300, 8);
  await page.mouse.click(p.x, p.y);
  assert.equal(await copied(), '', 'a click clears the selection');

  const before = fetched('/cors/second.html');
  const seq = await paintSeq(page);
  await drag(2, 72, 90, 72);
  await waitIdle(page);
  assert.equal(await paintSeq(page), seq, 'the drag did not follow the link');
  assert.equal(fetched('/cors/second.html'), before);
  const got = await copied();
  assert.ok(/^Link/.test(got) && got.length < 17, 'part of the link text: ' + got);

  // Zoomed, the point under the pointer is still the word drawn there.
  for (let k = 0; k < 3; k++) {
    const s0 = await paintSeq(page);
    await page.keyboard.press('Control+Equal');
    await waitPaint(page, s0);
  }
  const zoomed = await at(page, 53 * 1.5, 8 * 1.5);
  await page.mouse.dblclick(zoomed.x, zoomed.y);
  assert.equal(await copied(), 'beta', 'double-click at 150 %');

  // In the address bar, Ctrl+A and Ctrl+C stay the input's own.
  await page.click('#addr-input');
  await page.keyboard.press('Control+a');
  assert.equal(await copied(), `${o}/cors/sel.html`);
  await context.close();
});

test('page menu: link, image, selection and page items', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/sel.html`);

  await rightClick(page, 20, 72);
  assert.deepEqual(await menuItems(page), ['在新标签页中打开', '复制链接地址', '链接另存为…']);
  await chooseItem(page, '复制链接地址');
  assert.equal(await clipboard(page), `${o}/cors/second.html`);
  assert.equal(await page.isHidden('#ctx-menu'), true);

  await rightClick(page, 20, 72);
  await chooseItem(page, '在新标签页中打开');
  await page.waitForFunction(() => document.querySelectorAll('.tab').length === 2 && !document.querySelector('.tab .spinner'));
  assert.deepEqual(await tabTitles(page), ['*Sel', 'Second Page'], 'opened behind the active tab');

  await rightClick(page, 20, 110);
  assert.deepEqual(await menuItems(page), ['在新标签页中打开图片', '复制图片地址', '图片另存为…']);
  await chooseItem(page, '复制图片地址');
  assert.equal(await clipboard(page), `${o}/img/magenta.png`);

  await page.keyboard.press('Control+a');
  await rightClick(page, 300, 8);
  assert.deepEqual(await menuItems(page), ['复制']);
  await setClipboard(page, '');
  await chooseItem(page, '复制');
  assert.match(await clipboard(page), /^Alpha beta gamma\n/);

  await page.mouse.click(...Object.values(await at(page, 500, 8)));
  await rightClick(page, 500, 8);
  assert.deepEqual(await menuItems(page), ['后退', '-前进', '重新加载', '全选', '查看源代码'], 'the start page is behind');
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#ctx-menu'), true, 'Escape closes the menu');

  await rightClick(page, 500, 8);
  await chooseItem(page, '全选');
  await setClipboard(page, '');
  await page.keyboard.press('Control+c');
  assert.match(await clipboard(page), /foobar tail$/);

  await page.mouse.click(...Object.values(await at(page, 500, 8)));
  const n = fetched('/cors/sel.html');
  let seq = await paintSeq(page);
  await rightClick(page, 500, 8);
  await chooseItem(page, '重新加载');
  seq = await waitPaint(page, seq);
  assert.equal(fetched('/cors/sel.html'), n + 1);

  await go(page, `${o}/cors/second.html`);
  seq = await paintSeq(page);
  await rightClick(page, 500, 200);
  assert.deepEqual(await menuItems(page), ['后退', '-前进', '重新加载', '全选', '查看源代码']);
  await chooseItem(page, '后退');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/sel.html`);
  await rightClick(page, 500, 200);
  await chooseItem(page, '前进');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);

  await rightClick(page, 500, 200);
  await chooseItem(page, '查看源代码');
  seq = await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `view-source:${o}/cors/second.html`);
  assert.equal((await tabTitles(page)).filter((t) => t.startsWith('*'))[0], `*view-source:${o}/cors/second.html`);
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Control+c');
  const source = await clipboard(page);
  assert.ok(source.includes('<title>Second Page</title>'), 'the HTML as text: ' + source.slice(0, 200));
  const n2 = fetched('/cors/second.html');
  seq = await paintSeq(page);
  await page.click('#btn-reload');
  await waitPaint(page, seq);
  assert.equal(fetched('/cors/second.html'), n2, 'reloading the source view fetches nothing');
  await context.close();
});

test('middle-click and Ctrl+click open links in new tabs; the hovered address shows', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/sel.html`);
  const link = await at(page, 20, 72);
  const settled = (n) => page.waitForFunction((k) => document.querySelectorAll('.tab').length === k && !document.querySelector('.tab .spinner'), n);

  await page.mouse.move(link.x, link.y);
  assert.equal(await page.textContent('#page-status'), `${o}/cors/second.html`);
  await page.mouse.move(link.x + 400, link.y);
  assert.equal(await page.textContent('#page-status'), '');
  assert.equal(await page.isVisible('#page-status'), false);

  await page.mouse.click(link.x, link.y, { button: 'middle' });
  await settled(2);
  assert.deepEqual(await tabTitles(page), ['*Sel', 'Second Page'], 'middle-click: behind');
  await page.keyboard.down('Control');
  await page.mouse.click(link.x, link.y);
  await page.keyboard.up('Control');
  await settled(3);
  assert.deepEqual(await tabTitles(page), ['*Sel', 'Second Page', 'Second Page'], 'Ctrl+click: behind');
  const seq = await paintSeq(page);
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.mouse.click(link.x, link.y);
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await settled(4);
  await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['Sel', 'Second Page', 'Second Page', '*Second Page'], 'Ctrl+Shift+click: in front');
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);
  await context.close();
});

test('links on a web page reach only web and mail addresses, however they are opened', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/hostile.html`);
  const quiet = () => page.evaluate(() => { const t = document.getElementById('toast'); t.classList.remove('show'); t.textContent = ''; });
  const refused = async (what) => {
    await page.waitForSelector('#toast.show.err');
    assert.match(await page.textContent('#toast'), /^已拦截此链接/, what);
    assert.deepEqual(await tabTitles(page), ['*Hostile'], what);
    assert.equal(await page.locator('.tab .spinner').count(), 0, what);
    assert.equal(await page.locator('.modal:visible').count(), 0, what);
    assert.equal(await page.inputValue('#addr-input'), `${o}/cors/hostile.html`, what);
    await quiet();
  };
  for (let k = 0; k < HOSTILE_LINKS.length; k++) {
    const p = await at(page, 20, ROW * k + 10);
    await page.mouse.click(p.x, p.y);
    await refused('click ' + HOSTILE_LINKS[k]);
    await page.keyboard.down('Control');
    await page.mouse.click(p.x, p.y);
    await page.keyboard.up('Control');
    await refused('Ctrl+click ' + HOSTILE_LINKS[k]);
    await page.mouse.click(p.x, p.y, { button: 'middle' });
    await refused('middle-click ' + HOSTILE_LINKS[k]);
    await rightClick(page, 20, ROW * k + 10);
    await chooseItem(page, '在新标签页中打开');
    await refused('page menu ' + HOSTILE_LINKS[k]);
  }
  assert.deepEqual(await page.evaluate(() => window.__opened), [], 'nothing went to the system');
  assert.equal(world.standin.log.filter((e) => e.path.startsWith('/search') || e.path === '/corsproxy.php').length, 0,
    'no link text was searched for or proxied');

  const mail = await at(page, 10, ROW * HOSTILE_LINKS.length + 10);
  await page.mouse.click(mail.x, mail.y);
  await page.waitForFunction(() => window.__opened.length === 1);
  assert.equal(await page.evaluate(() => window.__opened[0].url), 'mailto:a@b.example?subject=S');
  assert.deepEqual(await tabTitles(page), ['*Hostile']);
  await context.close();
});

test('scroll memory across back, forward, tab switch and reload; a new page starts at the top', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/long.html`);
  await page.$eval('#pagebox', (b) => { b.scrollTop = 1500; });
  await waitScroll(page, 't === 1500');
  let seq = await go(page, `${o}/cors/long.html?two`);
  assert.equal(await scrollTop(page), 0, 'a new navigation starts at the top');
  await page.$eval('#pagebox', (b) => { b.scrollTop = 60; });
  await waitScroll(page, 't === 60');

  await page.click('#btn-back');
  seq = await waitPaint(page, seq);
  assert.equal(await scrollTop(page), 1500, 'back');
  await page.click('#btn-forward');
  seq = await waitPaint(page, seq);
  assert.equal(await scrollTop(page), 60, 'forward');
  await page.click('#btn-back');
  seq = await waitPaint(page, seq);

  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  await page.click('.tab >> nth=0');
  seq = await waitPaint(page, seq);
  assert.equal(await scrollTop(page), 1500, 'tab switch');

  const n = fetched('/cors/long.html');
  await page.click('#btn-reload');
  seq = await waitPaint(page, seq);
  assert.equal(fetched('/cors/long.html'), n + 1, 'reload fetched the page again');
  assert.equal(await scrollTop(page), 1500, 'reload');
  await context.close();
});

test('a same-page fragment scrolls without fetching and adds an entry; focus goes to the page', async () => {
  const { page, context } = await openWith();
  let seq = await go(page, `${o}/cors/long.html`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'pagebox', 'focus on the page after Enter');
  await page.keyboard.press('PageDown');
  const down = await waitScroll(page, 't > 200');
  await page.keyboard.press('Home');
  await waitScroll(page, 't === 0');

  const n = fetched('/cors/long.html');
  await page.click('.hit[data-href="#sec"]');
  seq = await waitPaint(page, seq);
  assert.equal(fetched('/cors/long.html'), n, 'nothing fetched');
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/long.html#sec`);
  const target = await scrollTop(page);
  assert.ok(target > 1500, 'scrolled to the section: ' + target);
  // The heading is at the top of the view.
  await page.keyboard.press('Control+f');
  await page.fill('#find-input', 'Sectionmark');
  assert.equal(await scrollTop(page), target, 'the target was already in view');
  await page.keyboard.press('Escape');

  await page.click('#btn-back');
  seq = await waitPaint(page, seq);
  assert.equal(await scrollTop(page), 0);
  assert.equal(fetched('/cors/long.html'), n, 'back fetched nothing');
  assert.ok(down > 200);

  // A fragment the page does not have leaves the view where it is.
  await page.$eval('#pagebox', (b) => { b.scrollTop = 700; });
  await waitScroll(page, 't === 700');
  await page.fill('#addr-input', `${o}/cors/long.html#nowhere`);
  await page.press('#addr-input', 'Enter');
  seq = await waitPaint(page, seq);
  assert.equal(await scrollTop(page), 700);
  assert.equal(fetched('/cors/long.html'), n);

  // A typed address that fails keeps the focus in the address bar.
  await page.fill('#addr-input', `${o}/missing`);
  await page.press('#addr-input', 'Enter');
  await waitPaint(page, seq);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'addr-input');
  await context.close();
});

test('a wide page scrolls sideways to its rightmost run', async () => {
  const { page, context } = await openWith();
  await go(page, `${o}/cors/wide.html`);
  const dims = await page.$eval('#pagebox', (b) => ({ sw: b.scrollWidth, cw: b.clientWidth }));
  assert.ok(dims.sw > dims.cw + 1000, `scrollable sideways: ${JSON.stringify(dims)}`);
  await page.mouse.move(...Object.values(await at(page, 300, 100)));
  await page.keyboard.down('Shift');
  await page.mouse.wheel(0, 400);
  await page.keyboard.up('Shift');
  await page.waitForFunction(() => document.getElementById('pagebox').scrollLeft > 0);
  await page.$eval('#pagebox', (b) => { b.scrollLeft = b.scrollWidth; });
  await nextFrame(page);
  const shot = await shotPagebox(page);
  let red = 0;
  for (let x = dims.cw - 400; x < dims.cw - 10; x += 2) {
    for (let y = 40; y < 110; y += 2) if (near(shot.at(x, y), [255, 0, 0], 60)) red++;
  }
  assert.ok(red > 20, 'the end of the long line is painted at the far right: ' + red);
  await context.close();
});

test('Ctrl+Shift+T reopens closed tabs with their history and scroll position', async () => {
  const { page, context } = await openWith();
  let seq = await go(page, `${o}/cors/page.html`);
  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  await go(page, `${o}/cors/second.html`);
  seq = await go(page, `${o}/cors/long.html`);
  await page.$eval('#pagebox', (b) => { b.scrollTop = 900; });
  await waitScroll(page, 't === 900');
  await page.keyboard.press('Control+w');
  seq = await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['*Fixture Page']);

  const n = fetched('/cors/long.html');
  await page.keyboard.press('Control+Shift+T');
  seq = await waitPaint(page, seq);
  assert.deepEqual(await tabTitles(page), ['Fixture Page', '*Long doc']);
  assert.equal(await scrollTop(page), 900);
  assert.equal(fetched('/cors/long.html'), n, 'shown from memory');
  await page.click('#btn-back');
  await waitPaint(page, seq);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`, 'its history came back too');

  // At most ten closed tabs are kept.
  for (let k = 0; k < 12; k++) {
    await page.click('#btn-newtab');
    await page.waitForFunction((c) => document.querySelectorAll('.tab').length === c, k + 3);
  }
  for (let k = 0; k < 12; k++) await page.keyboard.press('Control+w');
  assert.equal((await tabTitles(page)).length, 2);
  for (let k = 0; k < 14; k++) await page.keyboard.press('Control+Shift+T');
  assert.equal((await tabTitles(page)).length, 12);
  await context.close();
});

test('session restore across a restart of the shell, with the setting, and a corrupt record', async () => {
  const restore = JSON.stringify({ theme: 'light', font: 'normal', start: 'ntp', launch: 'restore', anim: 'on' });
  const { page, context } = await openWith({ storage: { 'ovixms.settings': restore } });
  let seq = await go(page, `${o}/cors/page.html`);
  await page.click('#btn-newtab');
  seq = await waitPaint(page, seq);
  seq = await go(page, `${o}/cors/second.html`);
  await page.click('.tab >> nth=0');
  await waitPaint(page, seq);

  const n = fetched('/cors/second.html');
  await page.reload();
  await page.waitForFunction(() => document.querySelectorAll('.tab').length === 2 && !document.querySelector('.tab .spinner'));
  await waitPaint(page, 0);
  assert.deepEqual(await tabTitles(page), ['*Fixture Page', 'Second Page']);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/page.html`);
  assert.equal(fetched('/cors/second.html'), n, 'a tab behind loads only when it is first shown');
  seq = await paintSeq(page);
  await page.click('.tab >> nth=1');
  await waitPaint(page, seq);
  assert.equal(fetched('/cors/second.html'), n + 1);
  assert.equal(await page.inputValue('#addr-input'), `${o}/cors/second.html`);
  assert.deepEqual(await tabTitles(page), ['Fixture Page', '*Second Page']);

  // The settings row shows the choice; the default opens a new tab page whatever was stored.
  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="settings"]');
  const row = await page.$$eval('#settings-body .seg-btn[data-key="launch"]', (els) => els.map((e) => (e.classList.contains('active') ? '*' : '') + e.textContent));
  assert.deepEqual(row, ['打开新标签页', '*继续上次浏览']);
  await page.click('#settings-body .seg-btn[data-value="ntp"][data-key="launch"]');
  await page.reload();
  await waitPaint(page, 0);
  assert.deepEqual(await tabTitles(page), ['*新标签页']);
  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="settings"]');
  await page.click('#settings-body .seg-btn[data-value="restore"][data-key="launch"]');

  for (const bad of ['{"tabs":[{"url":', JSON.stringify({ tabs: [{ url: 'javascript:alert(1)' }] }), '[]']) {
    await page.evaluate((v) => localStorage.setItem('ovixms.session', v), bad);
    await page.reload();
    await waitPaint(page, 0);
    assert.deepEqual(await tabTitles(page), ['*新标签页'], bad);
    assert.equal(await page.inputValue('#addr-input'), 'about:start');
    assert.equal(page.lastError, undefined);
  }
  await context.close();
});

test('desktop edition: the maximise button shows restore while the window is maximised', async () => {
  // A stand-in channel: window commands flip a state, renders go to the engine module.
  const { page, context } = await world.open({ waitBoot: false, route: async (p) => { await routeRenderPosts(p); await p.addInitScript(() => {
    let max = false;
    window.__calls = [];
    window.__OVIX_CHANNEL__ = {
      invoke: async (cmd, args) => {
        window.__calls.push(cmd);
        if (cmd === 'ovixSR_window_toggle_maximize') { max = !max; window.dispatchEvent(new Event('resize')); return null; }
        if (cmd === 'ovixSR_window_is_maximized') return max ? 'true' : 'false';
        if (cmd === 'ovixSR_app_version') return '0.1.0';
        if (cmd === 'ovixSR_page_render') {
          await window.__ovixwasm.init('ovixbrowser.wasm');
          return JSON.stringify(window.__ovixwasm.render(args.html, args.w));
        }
        return null;
      }
    };
  }); } });
  await waitPaint(page, 0);
  const state = () => page.$eval('#btn-max', (b) => [b.title, b.classList.contains('restore')]);
  assert.deepEqual(await state(), ['最大化', false]);
  await page.click('#btn-max');
  await page.waitForFunction(() => document.getElementById('btn-max').classList.contains('restore'));
  assert.deepEqual(await state(), ['还原', true]);
  await page.click('#btn-max');
  await page.waitForFunction(() => !document.getElementById('btn-max').classList.contains('restore'));
  assert.deepEqual(await state(), ['最大化', false]);
  assert.ok((await page.evaluate(() => window.__calls)).includes('ovixSR_window_is_maximized'));
  await context.close();
});
