// Forms on pages: the real controls over the painting, a GET search from a GBK page that sends
// the bytes Chromium sends, a POST through the proxy whose answer is a new entry, typed values
// back after back and forward (never a password, which no storage holds), the question before a
// form is sent again, and Tab over links and controls in document order.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, waitPaint, waitIdle, paintSeq, go } = require('./harness');

const found = []; // the search requests' paths as they reached the site
let world;
let o;
let gbk;

const SEARCH = '<!DOCTYPE html><html><head><meta charset="gbk"><title>站内搜索</title></head><body>' +
  '<p>站内搜索</p><form action="/find"><input name="q" aria-label="关键词"> <input type="submit" value="搜索"></form></body></html>';
const LOGIN = '<html><head><title>登录</title></head><body><form method="post" action="/session">' +
  '<p><input name="user"></p><p><input type="password" name="pw"></p><p><button>登录</button></p></form></body></html>';
const MIXED = '<html><head><title>Mixed</title></head><body><p><a href="/cors/one.html">One</a></p>' +
  '<form><p><input name="x"></p></form><p><a href="/cors/two.html">Two</a></p></body></html>';
// One control of every kind, and what the test does with each.
const ALL = '<html><head><meta charset="utf-8"><title>All</title></head><body><form action="/find">' +
  '<p><input name="t" value="预设"> <input type="search" name="s"> <input type="email" name="e"></p>' +
  '<p><input type="url" name="u"> <input type="tel" name="tel"> <input type="number" name="n"></p>' +
  '<p><input type="password" name="p"> <input type="checkbox" name="c" value="yes" checked> <input type="checkbox" name="c2">' +
  ' <input type="radio" name="r" value="1" checked> <input type="radio" name="r" value="2"></p>' +
  '<p><select name="sel"><option value="a">甲</option><optgroup label="组"><option value="b" selected>乙</option>' +
  '<option value="c">丙</option></optgroup></select> <textarea name="ta">第一行</textarea></p>' +
  '<p><input type="hidden" name="h" value="隐藏"> <input name="dis" value="x" disabled> <input name="ro" value="只读" readonly maxlength="4"></p>' +
  '<p><input type="reset" name="rs"> <input type="button" name="bt" value="按钮"> <input type="submit" name="go" value="搜索">' +
  ' <button name="alt" value="other">另一个</button></p></form></body></html>';
async function useAll(page, root) {
  await page.fill(root + ' [name=t]', 'ABC 中');
  await page.fill(root + ' [name=s]', '搜');
  await page.fill(root + ' [name=e]', 'a@b.c');
  await page.fill(root + ' [name=n]', '42');
  await page.fill(root + ' [name=p]', 'pw');
  await page.uncheck(root + ' [name=c]');
  await page.check(root + ' [name=c2]');
  await page.check(root + ' [name=r][value="2"]');
  await page.selectOption(root + ' [name=sel]', 'c');
  await page.fill(root + ' [name=ta]', '一\n二');
}
const TALL = '<html><head><title>Tall</title></head><body>' + '<p>filler</p>'.repeat(60) +
  '<form><input name="far" value="typed here"></form></body></html>';
// Implicit submission without a submit button: a lone text field submits, two do not.
const IMPLICIT = '<html><head><title>Implicit</title></head><body>' +
  '<form action="/find"><input name="lone"></form>' +
  '<form action="/find"><input name="one"> <input name="two"></form></body></html>';
const SITE_LOGIN = '<html><head><title>站点登录</title></head><body><form method="post" action="/signin">' +
  '<p><input name="user"></p><p><input type="password" name="pw"></p><p><input type="submit" value="登录"></p></form></body></html>';
const signins = [];
const page = (title) => `<html><head><title>${title}</title></head><body><p>${title}</p></body></html>`;

before(async () => {
  const { formEncoding } = await import('../../shell/src/form_encoding.js');
  gbk = (s) => Buffer.from(formEncoding.encoder('gbk')(s));
  world = await startWorld({
    pages: {
      '/gbk/search': { type: 'text/html; charset=gbk', body: gbk(SEARCH) },
      '/find': (req, res) => {
        found.push(req.url);
        res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Access-Control-Allow-Origin': '*' });
        res.end(page('搜索结果'));
      },
      '/cors/login.html': LOGIN, '/session': page('已登录'), '/cors/mixed.html': MIXED,
      '/cors/one.html': page('One'), '/cors/two.html': page('Two'), '/cors/all.html': ALL,
      '/cors/site-login.html': SITE_LOGIN, '/cors/tall.html': TALL, '/cors/implicit.html': IMPLICIT,
      // A site's login: the right password sets a cookie and sends the browser on to the members'
      // page, which shows only with that cookie.
      '/signin': (req, res) => {
        const chunks = [];
        req.on('data', (c) => chunks.push(c));
        req.on('end', () => {
          signins.push({ method: req.method, type: req.headers['content-type'], body: Buffer.concat(chunks).toString('latin1') });
          const ok = Buffer.concat(chunks).toString('latin1') === 'user=alice&pw=open+sesame';
          res.writeHead(303, ok ? { Location: '/members', 'Set-Cookie': 'sid=s3cr3t; Path=/; HttpOnly' } : { Location: '/cors/site-login.html' });
          res.end();
        });
      },
      '/members': (req, res) => {
        const inside = /(^|;\s*)sid=s3cr3t(;|$)/.test(req.headers.cookie || '');
        res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        res.end(page(inside ? '会员区' : '未登录'));
      }
    }
  });
  o = world.standin.origin;
});
after(async () => { await world.close(); });

const back = async (page) => { const n = await paintSeq(page); await page.click('#btn-back'); await waitPaint(page, n); };
const forward = async (page) => { const n = await paintSeq(page); await page.click('#btn-forward'); await waitPaint(page, n); };
const posts = () => world.standin.log.filter((e) => e.method === 'POST');

test('a GET search on a GBK page sends what Chromium sends; back brings the typed words back, forward fetches nothing', async () => {
  // What Chromium itself sends for this form and these words.
  const { context, page } = await world.open();
  const raw = await context.newPage();
  await raw.goto(o + '/gbk/search');
  await raw.fill('input[name=q]', '中文 搜索');
  await Promise.all([raw.waitForURL(/\/find\?/), raw.press('input[name=q]', 'Enter')]);
  const chromium = found.pop();
  assert.equal(chromium, '/find?q=%D6%D0%CE%C4+%CB%D1%CB%F7');

  await go(page, o + '/gbk/search');
  const box = page.locator('#formlayer input[name=q]');
  assert.equal(await box.getAttribute('aria-label'), '关键词');
  await box.click();
  await page.keyboard.type('中文 搜索');
  let n = await paintSeq(page);
  await page.keyboard.press('Enter');
  await waitPaint(page, n);
  assert.deepEqual(found, [chromium]);
  assert.equal(await page.inputValue('#addr-input'), o + chromium);

  await back(page);
  assert.equal(await page.inputValue('#formlayer input[name=q]'), '中文 搜索');
  await forward(page);
  await waitIdle(page);
  assert.equal(found.length, 1, 'forward showed the answer from memory');
  await context.close();
});

test('a POST login goes through the proxy; its answer is an entry; sending it again asks; no password is kept', async () => {
  const { context, page } = await world.open();
  await go(page, o + '/cors/login.html');
  await page.fill('#formlayer input[name=user]', 'alice');
  await page.fill('#formlayer input[name=pw]', 'hunter2-secret');
  const n = await paintSeq(page);
  await page.click('#formlayer button');
  await waitPaint(page, n);
  assert.equal(posts().length, 1);
  const sent = posts()[0];
  assert.equal(sent.target, o + '/session');
  assert.equal(sent.type, 'application/x-www-form-urlencoded');
  assert.equal(sent.body.toString('latin1'), 'user=alice&pw=hunter2-secret');
  assert.equal(await page.evaluate(() => document.title), '已登录 - 澄屿浏览器');

  await back(page);
  assert.equal(await page.inputValue('#formlayer input[name=user]'), 'alice');
  assert.equal(await page.inputValue('#formlayer input[name=pw]'), '', 'a password is never kept with the entry');
  await forward(page);
  await waitIdle(page);
  assert.equal(posts().length, 1, 'forward shows the answer from memory');

  // Reloading the answer asks first; it held a password, so it is not sent again at all.
  await page.click('#btn-reload');
  await waitIdle(page);
  assert.equal(posts().length, 1);
  assert.match(await page.textContent('#page-status'), /不会重新发送/);

  const stored = await page.evaluate(() => JSON.stringify([Object.entries(localStorage), Object.entries(sessionStorage)]));
  assert.ok(!stored.includes('hunter2'), 'nothing typed in a password field is in storage');
  await context.close();
});

test('reloading the answer of a POST without a password asks, and sends again only on yes', async () => {
  const { context, page } = await world.open();
  await go(page, o + '/cors/login.html');
  await page.fill('#formlayer input[name=user]', 'bob');
  let n = await paintSeq(page);
  await page.press('#formlayer input[name=user]', 'Enter');
  await waitPaint(page, n);
  const before = posts().length;
  await page.click('#btn-reload');
  await page.waitForSelector('#modal-resend:not([hidden])');
  assert.equal(await page.textContent('#resend-title'), '重新发送表单数据？');
  await page.click('#resend-cancel');
  await waitIdle(page);
  assert.equal(posts().length, before, 'no means no');
  await page.click('#btn-reload');
  await page.waitForSelector('#modal-resend:not([hidden])');
  n = await paintSeq(page);
  await page.click('#resend-go');
  await waitPaint(page, n);
  assert.equal(posts().length, before + 1);
  assert.equal(posts()[posts().length - 1].body.toString('latin1'), 'user=bob&pw=');
  await context.close();
});

test('Tab walks the page\'s links and controls in document order', async () => {
  const { context, page } = await world.open();
  await go(page, o + '/cors/mixed.html');
  await page.focus('#hitlayer .hit');
  const focused = () => page.evaluate(() => {
    const a = document.activeElement;
    return a.tagName === 'INPUT' ? 'input:' + a.name : a.textContent;
  });
  assert.equal(await focused(), 'One');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'input:x');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'Two');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'input:x');
  await context.close();
});

test('a form with every kind of control sends what Chromium sends for the same input; reset goes back to the page\'s values', async () => {
  const { context, page } = await world.open();
  const raw = await context.newPage();
  await raw.goto(o + '/cors/all.html');
  await useAll(raw, 'form');
  await Promise.all([raw.waitForURL(/\/find\?/), raw.click('button[name=alt]')]);
  const chromium = found.pop();

  await go(page, o + '/cors/all.html');
  const root = '#formlayer';
  assert.equal(await page.isDisabled(root + ' [name=dis]'), true);
  assert.equal(await page.getAttribute(root + ' [name=ro]', 'maxlength'), '4');
  assert.equal(await page.evaluate(() => document.querySelector('#formlayer [name=ro]').readOnly), true);
  await useAll(page, root);
  await page.click(root + ' button[type=reset]');
  assert.equal(await page.inputValue(root + ' [name=t]'), '预设');
  assert.equal(await page.isChecked(root + ' [name=c]'), true);
  assert.equal(await page.inputValue(root + ' [name=sel]'), 'b');
  await useAll(page, root);
  const n = await paintSeq(page);
  await page.click(root + ' button[name=alt]');
  await waitPaint(page, n);
  assert.equal(found.pop(), chromium);
  await context.close();
});

test('a login through the web edition\'s own proxy: the cookie it sets and its redirect reach the members\' page, and the site\'s later pages', async () => {
  const { context, page } = await world.open({ config: { proxyUrl: world.shell.origin + '/corsproxy.php' } });
  await go(page, o + '/cors/site-login.html');
  await page.fill('#formlayer input[name=user]', 'alice');
  await page.fill('#formlayer input[name=pw]', 'open sesame');
  let n = await paintSeq(page);
  await page.press('#formlayer input[name=pw]', 'Enter');
  await waitPaint(page, n);
  assert.deepEqual(signins, [{ method: 'POST', type: 'application/x-www-form-urlencoded', body: 'user=alice&pw=open+sesame' }]);
  assert.equal(await page.evaluate(() => document.title), '会员区 - 澄屿浏览器');
  // The address is where the redirect ended, not the form's action.
  assert.equal(await page.inputValue('#addr-input'), o + '/members');
  // The members' page again, typed: it goes through the proxy, which still holds the cookie.
  await go(page, o + '/members');
  assert.equal(await page.evaluate(() => document.title), '会员区 - 澄屿浏览器');
  const stored = await page.evaluate(() => JSON.stringify([Object.entries(localStorage), Object.entries(sessionStorage)]));
  assert.ok(!stored.includes('open sesame') && !stored.includes('open+sesame'), 'no password in storage');
  await context.close();
});

test('controls move with the page when it scrolls and grow with its zoom, keeping what was typed', async () => {
  const { context, page } = await world.open({ viewport: { width: 900, height: 600 } });
  await go(page, o + '/cors/tall.html');
  const box = '#formlayer input[name=far]';
  const rect = () => page.$eval(box, (e) => { const r = e.getBoundingClientRect(); return { top: r.top, w: r.width }; });
  const before = await rect();
  await page.fill(box, '改过的字');
  await page.$eval('#pagebox', (b) => { b.scrollTop = 300; });
  await page.waitForFunction(([sel, top]) => Math.abs(document.querySelector(sel).getBoundingClientRect().top - (top - 300)) < 1, [box, before.top]);
  const n = await paintSeq(page);
  await page.keyboard.press('Control+Equal');
  await waitPaint(page, n);
  const zoomed = await rect();
  assert.ok(Math.abs(zoomed.w - before.w * 1.1) <= 1, `the field grew with the zoom: ${before.w} -> ${zoomed.w}`);
  assert.equal(await page.inputValue(box), '改过的字');
  await context.close();
});

test('Enter submits a form whose only field it is, and not one with two fields and no button', async () => {
  const { context, page } = await world.open();
  await go(page, o + '/cors/implicit.html');
  const before = found.length;
  await page.fill('#formlayer input[name=one]', 'x');
  await page.press('#formlayer input[name=one]', 'Enter');
  await waitIdle(page);
  assert.equal(found.length, before, 'two fields and no button: Enter does nothing');
  await page.fill('#formlayer input[name=lone]', '独');
  const n = await paintSeq(page);
  await page.press('#formlayer input[name=lone]', 'Enter');
  await waitPaint(page, n);
  assert.deepEqual(found.slice(before), ['/find?lone=%E7%8B%AC']);
  await context.close();
});
