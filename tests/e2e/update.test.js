// Update check against the stand-in service interface.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { startWorld, freePort } = require('./harness');

let world;
before(async () => { world = await startWorld(); });
after(async () => { await world.close(); });

const CHECKING = '正在检查更新…';
const json = (v) => () => ({ body: JSON.stringify(v) });

function updateState(page) {
  return page.evaluate(() => {
    const r = document.getElementById('upd-result');
    const d = document.getElementById('upd-detail');
    return { result: r.textContent, cls: r.className, detail: d.textContent, open: !document.getElementById('modal-update').hidden };
  });
}

// Starts a check from the menu or from the panel address and waits for its outcome.
async function runCheck(page, via) {
  const calls = world.standin.apiCalls.length;
  await page.keyboard.press('Escape');
  if (via === 'menu') {
    await page.click('#btn-menu');
    await page.click('.menu-item[data-act="update"]');
  } else {
    await page.fill('#addr-input', 'about:update');
    await page.press('#addr-input', 'Enter');
  }
  await page.waitForFunction((c) => document.getElementById('upd-result').textContent !== c, CHECKING, { timeout: 5000 });
  assert.equal(world.standin.apiCalls.length, calls + 1, 'one request per check');
  return updateState(page);
}

test('update check: published versions, refusals and broken answers', async () => {
  const { page, context } = await world.open();
  await context.addCookies([{ name: 'sid', value: 'abc', url: world.standin.origin }]);
  const NEW = (v) => ({ result: `发现新版本 V${v}（当前 V0.1.0）`, cls: 'ok', detail: '请前往 127.0.0.1 下载最新版。' });
  const cases = [
    ['newer', json({ ok: true, tool: { version: '0.2.0', build_no: 7 } }), NEW('0.2.0')],
    ['older', json({ ok: true, tool: { version: '0.0.9' } }), NEW('0.0.9')],
    ['equal with a build number', json({ ok: true, tool: { version: '0.1.0', build_no: 42 } }),
      { result: '已是最新版本 V0.1.0', cls: 'ok', detail: '构建号：42' }],
    ['no tool', json({ ok: true }), { result: '已是最新版本 V0.1.0', cls: 'ok', detail: '' }],
    ['empty version', json({ ok: true, tool: { version: '' } }), { result: '已是最新版本 V0.1.0', cls: 'ok', detail: '' }],
    ['refused with a message', json({ ok: false, msg: '服务维护中' }), { result: '检查失败：服务维护中', cls: 'err', detail: '' }],
    ['refused without a message', json({ ok: false }), { result: '检查失败：请求失败', cls: 'err', detail: '' }],
    ['null', json(null), { result: '检查失败：请求失败', cls: 'err', detail: '' }],
    ['server error with a message', () => ({ status: 500, body: '{"ok":false,"msg":"内部错误"}' }),
      { result: '检查失败：内部错误', cls: 'err', detail: '' }]
  ];
  let via = 'menu';
  for (const [name, handler, want] of cases) {
    world.standin.setApi(handler);
    assert.deepEqual(await runCheck(page, via), { ...want, open: true }, name);
    via = via === 'menu' ? 'address' : 'menu';
  }

  // Not JSON: said so, not with the parser's English.
  world.standin.setApi(() => ({ body: '<html>maintenance</html>' }));
  assert.deepEqual(await runCheck(page, 'menu'), { result: '检查失败：服务器的回应无法识别', cls: 'err', detail: '', open: true });

  // The request: a form post with the key, then the action, carrying the origin's cookies.
  for (const call of world.standin.apiCalls) {
    assert.equal(call.method, 'POST');
    assert.match(call.contentType, /^application\/x-www-form-urlencoded/);
    assert.equal(call.body, 'key=OVIX_Browser&action=tool_detail');
    assert.match(call.cookie, /(^|; )sid=abc(;|$)/);
  }

  // While waiting the dialog says so, with an empty detail line from the last check.
  let release;
  world.standin.setApi(() => new Promise((r) => { release = () => r({ body: JSON.stringify({ ok: true, tool: { version: '0.3.0' } }) }); }));
  await page.keyboard.press('Escape');
  await page.click('#btn-menu');
  await page.click('.menu-item[data-act="update"]');
  while (!release) await new Promise((r) => setTimeout(r, 20));
  assert.deepEqual(await updateState(page), { result: CHECKING, cls: '', detail: '', open: true });
  release();
  await page.waitForFunction((c) => document.getElementById('upd-result').textContent !== c, CHECKING);
  assert.deepEqual(await updateState(page), { ...NEW('0.3.0'), open: true });

  // The portal link opens outside the shell.
  await page.click('#upd-detail a');
  assert.deepEqual(await page.evaluate(() => window.__opened.map((e) => e.url)), [world.config.portalUrl]);
  assert.equal(await page.isVisible('#modal-update'), true);
  assert.equal(await page.textContent('#page-status'), '');
  await context.close();
});

test('an unreachable service is reported with the reason the proxy found', async () => {
  const port = await freePort();
  const { page, context } = await world.open({ config: { apiUrl: `http://127.0.0.1:${port}/api/index.php` } });
  await page.fill('#addr-input', 'about:update');
  await page.press('#addr-input', 'Enter');
  await page.waitForFunction((c) => document.getElementById('upd-result').textContent !== c, CHECKING, { timeout: 5000 });
  assert.deepEqual(await updateState(page), { result: `检查失败：无法连接到 127.0.0.1:${port}（连接被拒绝）`, cls: 'err', detail: '', open: true });
  assert.equal(await page.textContent('#page-status'), '');
  await context.close();
});
